// The handle through which the application layers open every token file.
// It binds the open file to a stream slot of the token library, writes the
// common header of a written file, runs its owner's body reader or writer
// and closes the file with the closing tokens.  Failures reach the user
// through ErrorMessage; a user error never stops the program.
//
// Body reader and writer are plain functions without arguments: a class
// that reads or writes through a handle keeps a file-static pointer `rp` to
// the object being read or written, sets it just before OpenAndRead or
// OpenAndWrite and clears it right after; the callbacks call the object's
// member reader or writer through it.
//
// Writing never replaces a good file with a half-written one: the text
// goes to a fresh temporary file in the target's directory, which is
// renamed over the target only after every byte was written and the file
// was closed without error.  A write that fails at any point leaves the old
// file as it was and is reported as failure: inside a command
// (kernel/base/command.h) the first failed write abandons the file and
// ends the command with "cannot write NAME: REASON"; outside one the close
// reports it.  A handle destroyed while an exception passes abandons the
// file it was writing.
#pragma once
#include <cstdio>
#include <iosfwd>
#include <string>

#include "app/framework/Qel_Filename.h"
#include "kernel/base/outfile.h"
#include "platform/leda/string.h"

class Qel_File {
 public:
  using Reader = int (*)();
  using Writer = void (*)();
  // Form of a file written as plain text: no token-file header and no
  // closing tokens; its writer prints to the output stream (Stream())
  // itself.  The safe replacement applies all the same.
  static constexpr int PLAIN_TEXT = 3;
  // Slots of the token library usable through handles (reading and writing
  // together).
  static constexpr int SLOTS = 4;
  // Per slot: -1 free, else the slot's own number.
  static int token_indices[SLOTS];

  // Lifecycle (each constructor leaves the handle closed, index -1, crc 0)
  // Named "unknown", kind 0, format 0, no callbacks.
  Qel_File();
  // A file read with `reader` and written with `writer` (either may be
  // null), ASCII when written.
  Qel_File(const leda::string& name, int kind, Reader reader, Writer writer);
  Qel_File(const leda::string& device, const leda::string& path, const leda::string& base,
           const leda::string& extension, int kind, Reader reader, Writer writer);
  // A file written in `form` (1 ASCII, 2 binary) with `writer` (may be null
  // for a file opened with OpenToWrite and written by its caller).
  Qel_File(const leda::string& name, int kind, int form, Writer writer);
  Qel_File(const leda::string& device, const leda::string& path, const leda::string& base,
           const leda::string& extension, int kind, int form, Writer writer);
  // Closes an open file (a file opened with OpenToWrite is finished here)
  // and gives back its slot.
  virtual ~Qel_File();
  // Copies every member.  Only closed handles may be copied: copying an open
  // one is a fatal internal error (two handles would close one file).
  Qel_File(const Qel_File& other);
  Qel_File& operator=(const Qel_File& other);

  // Reading and writing
  // Opens the file, reads it with the body reader through ReadTokenFile,
  // keeps the token CRC in `crc`, closes it.  1 on success, 0 on failure
  // (after "Cannot read file <name>." when it cannot be opened, or the
  // token library's message and "Error while reading file <name>." after an
  // input error).  An exception from the body reader (a read that cannot
  // get its memory, kernel/base/command.h) closes the file and passes.
  int OpenAndRead();
  // Takes `name` as the file's name and reads it as OpenAndRead does.  An
  // invalid name is refused with "Cannot read file <name>." and 0 (the
  // handle keeps its old name), so a caller never reads another file than
  // the one it named.
  int OpenAndRead(const leda::string& name);
  // Writes header, body and closing tokens.  1 only when the whole file was
  // written and has replaced the old one; 0 after "Cannot write file
  // <name>." (the file cannot be created) or "An error occured while
  // closing file <name>." (a write, the close or the rename failed).
  int OpenAndWrite();
  // Creates the file and writes its header; it stays open as the current
  // token output for the caller until Close or the destructor finishes it.
  // 1, or 0 after "Cannot write file <name>.".
  int OpenToWrite();
  // Writes `text` as the whole file, without header or closing tokens (a
  // plain text export), through a temporary renamed over the target.  1 on
  // success; 0 after "Cannot write file <name>." or "An error occured while
  // closing file <name>.", the old file untouched.
  int WriteText(const std::string& text);
  // Whether OpenAndWrite or OpenToWrite could open the file now, by the
  // rule of every output (kernel/base/outfile.h), without creating or
  // opening anything; false after "Cannot write file <name>.".  For an
  // output written after a computation: it is refused before it.
  bool CanWrite() const;
  // Finishes an open file (FileCloseIn or FileCloseOut); 1 when nothing
  // failed, 0 when a written file could not be completed (it then replaced
  // nothing).
  int Close();
  int FileCloseIn();
  int FileCloseOut();

  // Slots
  // Takes the lowest free slot; all in use is the fatal internal error
  // "in AllocIndex(), file index".
  void AllocIndex();
  // Gives back the slot held; returns its number, -1 when none was held.
  int FreeIndex();

  // The stream of the open file (null while closed).
  FILE* Stream() const;

  // Name
  // Takes the parse of `s` when it is valid and returns true; an invalid
  // name keeps the old one and returns false.  On an open handle: the fatal
  // internal error "changing name of open file".
  bool SetName(const leda::string& s);

  // The members, in this order, are used by the owners directly.
  int index = -1;          // token slot while open, else -1
  Qel_Filename name;       // the file's portable name
  int state = 0;           // 0 closed, 1 reading, -1 writing
  int type = 0;            // file kind (the header's kind table)
  int format = 0;          // 1 ASCII, 2 binary, 0 not set
  unsigned int crc = 0;    // token CRC of the file last read
  Reader reader = nullptr;
  Writer writer = nullptr;

 private:
  // Opens the output file (kernel/base/outfile.h) and binds it to a slot;
  // 0 when it fails.
  int OpenOut();
  // The token library's hook at the first failed write of a slot.
  static void WriteFailure(int slot);
  // Gives up the file being written: removed when it is a temporary file.
  void Abandon();

  // While writing: the output file.
  TDOutFile out{};
  // Exceptions under way when the file was opened (a file opened in a
  // destructor while one passes is no failed command's).
  int unwinding_at_open = 0;
};

// Asks before a file is overwritten: an existing file (by its status, so an
// unreadable one counts) asks "File <name> exits. Do you want to
// overwrite?"; then the name is tested by the rule of every output
// (kernel/base/outfile.h) without emptying it (a missing file is created
// empty).  False when the user declines or after "Medium for file <name>
// seems not to be writable.".
bool FileCanBeWritten(const leda::string& name);

// "Qel_File: type=<type>, index=<index>, name=<full name>" and a line end.
std::ostream& operator<<(std::ostream& out, const Qel_File& f);
// Reads nothing.
std::istream& operator>>(std::istream& in, Qel_File& f);
