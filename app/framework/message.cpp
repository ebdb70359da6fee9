/*
 * Routes each message through one replaceable handler, which starts as the headless one, so
 * messages work before anything is installed.
 */
#include "app/framework/message.h"

#include "kernel/base/err.h"

namespace {

ErrorMessageHandler message_handler = ErrorMessageHeadless;

}  // namespace

ErrorMessageHandler ErrorMessageSetHandler(ErrorMessageHandler handler) {
  ErrorMessageHandler old = message_handler;
  // Null never reaches the pointer, so ErrorMessage can call it unchecked.
  message_handler = handler ? handler : ErrorMessageHeadless;
  return old;
}

int ErrorMessage(int kind, const leda::string& text) { return message_handler(kind, text); }

int ErrorMessageHeadless(int kind, const leda::string& text) {
  switch (kind) {
    case MESSAGE_ACKNOWLEDGE:
      // The "%s" keeps percent signs in the text from being read as formats.
      ZuErrorHandler(ERR_WARNING, "%s", text.cstring());
      return 1;
    case MESSAGE_QUESTION:
      return 1;
    default:
      ZuErrorHandler(ERR_FATAL, "Internal error: unknown message type!");
      return 1;
  }
}
