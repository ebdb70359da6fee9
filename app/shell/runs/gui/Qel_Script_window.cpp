// The script command of the Run menu: the file panel, then the script.
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"

void DiagScript(int) {
  DiagPanelLock lock;
  if (!leda::FileNameGet(uidata_cpp.script_file, true, "Script")) return;
  Qel_Script script(uidata_cpp.script_file.Name());
  if (!script.Execute())
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "An error occurred while executing the script in file <" +
                                          script.FileName() + ">.");
}
