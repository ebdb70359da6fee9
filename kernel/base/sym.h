// Global symbol pool: named symbols in 256 hash chains, their names (and
// string values) copied into pooled text blocks.  Kind 1 names a building
// of the environment file, kind 4 a token-file variable ("$name", value
// text).  The texts of kind 1 live until that kind is cleared (with the
// environment), all others until the pool is destroyed.
#pragma once

// Symbol kinds.
enum SymbolKind : int {
  SYMBOL_BUILDING = 1,  // a named building of the environment; value: its flattop
  SYMBOL_VARIABLE = 4,  // a token-file variable "$name"; value: its text
};

struct TDSymbol {
  TDSymbol* next;  // next symbol of the hash chain
  char* name;      // copy in the pool's text blocks
  int kind;
  void* value;
};

// Bytes of text one pool block holds (a block is 1024 bytes; its head is
// the pointer-sized link to the next block).  A text takes its characters
// plus 1.
constexpr int SYM_BLOCK_BYTES = 1024;
constexpr int SYM_BLOCK_TEXT = SYM_BLOCK_BYTES - static_cast<int>(sizeof(void*));

// Lifecycle
// A second creation is the fatal "in SymbolPoolCreate(): pool created?".
void SymbolPoolCreate();
// Frees every symbol, every text block and the pool; nothing without a pool.
void SymbolPoolDestroy();
int SymbolPoolExists();

// Updates
// Copies the name (at most length characters, reserving length + 1 bytes)
// into the pool and links a new symbol into its chain, kept in ascending
// StrCmp order.  A name already in the chain (of any kind) is reported at
// level 3 as "in InsertInHashTable(): <name> in table"; the new symbol is
// then returned unlinked (still valid, released with the pool) and
// SymbolFind keeps finding the earlier one.  Without a pool returns null.
TDSymbol* SymbolInsert(int kind, void* value, const char* name, int length);
// Unlinks and frees every symbol of the kind (duplicates included); for
// kind 1 also its texts, which live apart.  Names and values handed out
// for that kind are invalid afterwards.  Nothing without a pool.
void SymbolClearKind(int kind);
// Copies length characters of text (fewer when it ends sooner) and a
// terminator into the pool and makes the copy the symbol's value.
void SymbolPutStringValue(TDSymbol* symbol, const char* text, int length);

// Queries
// The value of the symbol of that kind and exactly that name, or null (also
// when there is no pool).
void* SymbolFind(int kind, const char* name);
// Text blocks (and separate long texts) the pool holds; 0 without a pool.
int SymbolPoolBlocks();
