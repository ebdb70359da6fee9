/*
 * Shows a message as a box over the main window, or passes it to the headless handler when there
 * is no window or the run is not interactive.
 */
#include "app/framework/gui/message_box.h"

#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "platform/leda/gui/window.h"

int ErrorMessageBox(int kind, const leda::string& text) {
  leda::window* w = uidata_cpp.main_window;
  if (!w || !uidata_cpp.interactive) return ErrorMessageHeadless(kind, text);
  // Paired with the CursorPop below; a return between them would leave the arrow cursor pushed.
  uidata_cpp.CursorPush(leda::cursor_arrow);
  int answer = 1;
  switch (kind) {
    case MESSAGE_ACKNOWLEDGE: w->acknowledge(text); break;
    case MESSAGE_QUESTION: answer = w->confirm(text) ? 1 : 0; break;
    default: w->acknowledge("Internal error: unknown message type!"); break;
  }
  uidata_cpp.CursorPop();
  return answer;
}
