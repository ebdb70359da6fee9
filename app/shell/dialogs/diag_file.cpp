#include "app/shell/dialogs/diag_file.h"

#include <cstdlib>
#include <string>

#include "app/shell/dialogs/diag_lock.h"
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/command_run.h"
#include "app/framework/message.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"

namespace {

// The file panel at the stored name.  True when a file was chosen: `path`
// is the panel's answer, and the stored name becomes it when it is a valid
// name (an invalid one leaves the stored name as it was, so that the store
// never holds a name it cannot use).
bool Choose(Qel_Filename& stored, bool load, const char* title, leda::string& path) {
  if (!leda::FileNameGet(stored, load, title, path)) return false;
  Qel_Filename chosen(path);
  if (chosen.IsValid()) stored = chosen;
  return true;
}

// The store commands: the chosen file written as the store's file of that
// kind (the store asks before it overwrites).
void Store(Qel_Filename& stored, const char* title, int kind) {
  DiagPanelLock lock;
  leda::string path;
  if (!Choose(stored, false, title, path)) return;
  if (!Qel_Filename(path).IsValid()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file <" + path + ">.");
    return;
  }
  uidata_cpp.Write(kind);
}

// The editor commands work on a copy: the stored name stays.  The chosen
// path goes to the shell as one quoted word, so a name with blanks or shell
// characters reaches the editor as one argument and runs nothing; the
// editor command itself is the user's own setting and goes as written.
void TextEditor(const Qel_Filename& stored, const char* title) {
  const leda::string& command = uidata_cpp.editor_command;
  if (command.length() < 2) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No text editor command specified. See advanced settings.");
    return;
  }
  leda::string path;
  if (!leda::FileNameGet(stored, true, title, path)) return;
  ExecuteProcess(command + " " + ShellWord(path));
}

}  // namespace

// ---- loading

// The chosen file is read aside and replaces the environment (and with it
// the aggregate, its receivers and its transmitters) only when it was read
// and checked whole; a failure changes nothing but shows the reason, and
// the stored file name stays the one of the environment in use.  Every
// path, a cancelled choice too, fits the view to the extent and redraws.
// A load that cannot get its memory fails as a failed read does, with its
// own message (command_run.h).
void DiagLoadEnvironment(int) {
  DiagPanelLock lock;
  leda::string path;
  const Qel_Filename before = uidata_cpp.scene_file;
  if (Choose(uidata_cpp.scene_file, true, "Environment", path)) {
    std::string reason;
    EnvLoadResult result = ENV_READ_FAILED;
    const bool finished = CommandRun(
        ErrorMessage, [&] { return "Not enough memory to load environment file <" + path + ">."; },
        [&] { result = LoadEnvironmentAside(path, uidata_cpp.check_env, reason); });
    if (!finished) uidata_cpp.scene_file = before;
    else switch (result) {
      case ENV_READ_FAILED:
        ErrorMessage(MESSAGE_ACKNOWLEDGE,
                     reason.empty() ? leda::string("Error while reading environment file.")
                                    : "Error while reading environment file. " + leda::string(reason));
        uidata_cpp.scene_file = before;
        break;
      case ENV_CHECK_FAILED:
        ErrorMessage(MESSAGE_ACKNOWLEDGE,
                     "Error while checking environment file. See log-file for more details.");
        uidata_cpp.scene_file = before;
        break;
      case ENV_LOADED: uidata_cpp.AdoptEnv(new Qel_Env(pcity)); break;
    }
  }
  uidata_cpp.SetWindowCoordinates();
  uidata_cpp.Draw(uidata_cpp.main_window);
}

// A failed read keeps what the reader had read before the failure, but
// the stored file name stays the one of the configuration in use (unless
// the file itself named another before it failed): a file that was not
// read is not offered as the configuration's name.
void DiagLoadConfiguration(int) {
  DiagPanelLock lock;
  leda::string path;
  const Qel_Filename before = uidata_cpp.config_file;
  if (Choose(uidata_cpp.config_file, true, "Configuration", path)) {
    const leda::string named = uidata_cpp.config_file.Name();
    bool read = true;
    if (CommandRun(ErrorMessage,
                   [&] { return "Not enough memory to load configuration file <" + path + ">."; },
                   [&] { read = uidata_cpp.Read(path); }) &&
        !read) {
      if (uidata_cpp.config_file.Name() == named) uidata_cpp.config_file = before;
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Could not read configuration file.");
    }
  }
  uidata_cpp.Draw(uidata_cpp.main_window);
}

// A failed read keeps the materials read before (the reader installs a
// file's materials only when the whole file was read).  No redraw: the
// materials do not show.
void DiagLoadMaterial(int) {
  DiagPanelLock lock;
  leda::string path;
  if (!Choose(uidata_cpp.material_file, true, "Material", path)) return;
  bool read = true;
  if (CommandRun(ErrorMessage,
                 [&] { return "Not enough memory to load material file <" + path + ">."; },
                 [&] { read = LoadMaterialFile(path); }) &&
      !read)
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Error while reading material file: I use default values.");
}

// ---- storing

void DiagStoreConfiguration(int) {
  Store(uidata_cpp.config_file, "Configuration", STORE_CONFIGURATION);
}
void DiagStoreRx(int) { Store(uidata_cpp.rx_file, "Receiver", STORE_RECEIVERS); }
void DiagStoreTx(int) { Store(uidata_cpp.tx_file, "Transmitter", STORE_TRANSMITTERS); }

// ---- the external editor

void ConfigurationTextEditor(int) { TextEditor(uidata_cpp.config_file, "Configuration"); }
void EnvironmentTextEditor(int) { TextEditor(uidata_cpp.scene_file, "Environment"); }
void MaterialTextEditor(int) { TextEditor(uidata_cpp.material_file, "Material"); }
void ScriptTextEditor(int) { TextEditor(uidata_cpp.script_file, "Script"); }
void ScriptLogfileEditor(int) { TextEditor(uidata_cpp.log_name, "Logfile"); }

leda::string ShellWord(const leda::string& text) {
  return "'" + text.replace_all("'", "'\\''") + "'";
}

void ExecuteProcess(const leda::string& command) {
  const leda::string line = command + " &";
  (void)std::system(line.cstring());
}
