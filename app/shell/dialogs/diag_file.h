// The File menu's commands: loading the environment, the configuration and
// the material file, storing the configuration and the receiver and
// transmitter lists, and handing the text files to the external editor.
// Each command starts the file panel at the name the settings store holds
// for its file; loads and stores make the chosen file the stored name, the
// editor commands leave it as it was.  All are menu and key callbacks whose
// argument is ignored.
#pragma once
#include "app/shell/runs/file_load.h"
#include "platform/leda/string.h"

// Loading and storing
void DiagLoadEnvironment(int);
void DiagLoadConfiguration(int);
void DiagLoadMaterial(int);
void DiagStoreConfiguration(int);
void DiagStoreRx(int);
void DiagStoreTx(int);

// The external editor on a chosen file
void ConfigurationTextEditor(int);
void EnvironmentTextEditor(int);
void MaterialTextEditor(int);
void ScriptTextEditor(int);
void ScriptLogfileEditor(int);

// Starts the shell command in the background (the command followed by
// " &" through system()); returns at once and does not look at the result.
void ExecuteProcess(const leda::string& command);
// `text` as one POSIX shell word: in single quotes, each ' inside written
// as '\'' (close, an escaped quote, reopen), so that the shell takes every
// other character literally.
leda::string ShellWord(const leda::string& text);
