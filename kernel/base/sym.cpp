// Texts are never freed one by one, only with their arena, so they are cut
// from 1 KiB blocks downwards and the records come from one slot class.  A
// block's head holds a pointer-sized link to the next block.  A text longer
// than a block's room gets an allocation of its own, kept on a separate
// list with its size, so no name can overrun.  The environment's building
// names (kind 1) have an arena of their own, so that they go with the
// environment (SymbolClearKind) while the file variables stay.
#include "kernel/base/sym.h"

#include <cstdint>
#include <cstring>

#include "kernel/base/err.h"
#include "kernel/base/str.h"
#include "kernel/base/zumem.h"

namespace {

struct TDTextBlock {
  TDTextBlock* next;
};
static_assert(sizeof(TDTextBlock) == SYM_BLOCK_BYTES - SYM_BLOCK_TEXT);

// One text too long for a block.
struct TDBigText {
  TDBigText* next;
  size_t bytes;  // size of the whole allocation, head included
};

struct TDTextArena {
  int free_bytes;          // still free in the current block
  TDTextBlock* first;
  TDTextBlock* current;
  char* write;             // texts go just below this position
  TDBigText* big;          // texts longer than a block's room
};

constexpr int kNameKind = SYMBOL_BUILDING;  // the kind whose texts have their own arena

struct TDSymbolPool {
  TDSymbol* chains[256];
  TDSymbol* unlinked;      // duplicates handed out but kept off the chains
  TDTextArena arena[2];    // [1] for kind 1, [0] for every other kind
};


void FreeArena(TDTextArena* a) {
  for (TDTextBlock* b = a->first; b;) {
    TDTextBlock* next = b->next;
    ZuMemFree(b, SYM_BLOCK_BYTES);
    b = next;
  }
  for (TDBigText* b = a->big; b;) {
    TDBigText* next = b->next;
    ZuMemFree(b, b->bytes);
    b = next;
  }
  *a = TDTextArena{};
}

TDSymbolPool* pool = nullptr;

TDTextArena* ArenaOf(int kind) { return &pool->arena[kind == kNameKind ? 1 : 0]; }

// Any permutation of 0..255 hashes; an odd multiplier modulo 256 is one.
struct HashTable {
  unsigned char v[256];
  constexpr HashTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<unsigned char>((i * 167 + 91) & 0xFF);
  }
};
constexpr HashTable htab;

unsigned Hash(const char* name) {
  unsigned h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    h = htab.v[(h ^ *p) & 0xFF];
  return h;
}

// Reserves bytes (text plus terminator) and returns where they start.
char* TakeText(TDTextArena* a, size_t bytes) {
  if (bytes > static_cast<size_t>(SYM_BLOCK_TEXT)) {
    size_t size = sizeof(TDBigText) + bytes;
    TDBigText* big = static_cast<TDBigText*>(ZuMemAlloc(size));
    big->next = a->big;
    big->bytes = size;
    a->big = big;
    return reinterpret_cast<char*>(big + 1);
  }
  if (a->current == nullptr || static_cast<size_t>(a->free_bytes) < bytes) {
    TDTextBlock* block = static_cast<TDTextBlock*>(ZuMemAlloc(SYM_BLOCK_BYTES));
    block->next = nullptr;
    if (a->current) a->current->next = block;
    else a->first = block;
    a->current = block;
    a->free_bytes = SYM_BLOCK_TEXT;
    a->write = reinterpret_cast<char*>(block) + SYM_BLOCK_BYTES;
  }
  a->write -= bytes;
  a->free_bytes -= static_cast<int>(bytes);
  return a->write;
}

char* CopyText(TDTextArena* a, const char* text, int length) {
  if (length < 0) length = 0;
  size_t n = strnlen(text, static_cast<size_t>(length));
  char* copy = TakeText(a, static_cast<size_t>(length) + 1);
  memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

}  // namespace

void SymbolPoolCreate() {
  if (pool) ZuErrorHandler(ERR_FATAL, "in SymbolPoolCreate(): pool created?");
  pool = ZuNew<TDSymbolPool>();
  memset(pool, 0, sizeof *pool);
}

void SymbolPoolDestroy() {
  if (!pool) return;
  for (TDSymbol*& head : pool->chains) {
    for (TDSymbol* s = head; s;) {
      TDSymbol* next = s->next;
      ZuDelete(s);
      s = next;
    }
  }
  for (TDSymbol* s = pool->unlinked; s;) {
    TDSymbol* next = s->next;
    ZuDelete(s);
    s = next;
  }
  for (TDTextArena& a : pool->arena) FreeArena(&a);
  ZuDelete(pool);
  pool = nullptr;
}

int SymbolPoolExists() { return pool != nullptr; }

TDSymbol* SymbolInsert(int kind, void* value, const char* name, int length) {
  if (!pool) return nullptr;
  TDSymbol* symbol = ZuNew<TDSymbol>();
  symbol->next = nullptr;
  symbol->kind = kind;
  symbol->value = value;
  try {
    symbol->name = CopyText(ArenaOf(kind), name, length);
  } catch (...) {
    ZuDelete(symbol);  // the command failed (kernel/base/command.h)
    throw;
  }
  TDSymbol** link = &pool->chains[Hash(symbol->name)];
  for (; *link; link = &(*link)->next) {
    int c = StrCmp((*link)->name, symbol->name);
    if (c == 0) {
      ZuErrorHandler(ERR_WARNING, "in InsertInHashTable(): %s in table", symbol->name);
      symbol->next = pool->unlinked;
      pool->unlinked = symbol;
      return symbol;
    }
    if (c == 1) break;  // the entry sorts after the new name
    if (c == -1 || c == -2) continue;
  }
  symbol->next = *link;
  *link = symbol;
  return symbol;
}

void SymbolPutStringValue(TDSymbol* symbol, const char* text, int length) {
  if (!pool || !symbol) return;
  symbol->value = CopyText(ArenaOf(symbol->kind), text, length);
}

void SymbolClearKind(int kind) {
  if (!pool) return;
  auto drop = [kind](TDSymbol** link) {
    while (*link) {
      TDSymbol* s = *link;
      if (s->kind == kind) {
        *link = s->next;
        ZuDelete(s);
      } else {
        link = &s->next;
      }
    }
  };
  for (TDSymbol*& head : pool->chains) drop(&head);
  drop(&pool->unlinked);
  if (kind == kNameKind) FreeArena(&pool->arena[1]);
}

int SymbolPoolBlocks() {
  if (!pool) return 0;
  int n = 0;
  for (const TDTextArena& a : pool->arena) {
    for (const TDTextBlock* b = a.first; b; b = b->next) ++n;
    for (const TDBigText* b = a.big; b; b = b->next) ++n;
  }
  return n;
}

void* SymbolFind(int kind, const char* name) {
  if (!pool) return nullptr;
  for (TDSymbol* s = pool->chains[Hash(name)]; s; s = s->next)
    if (s->kind == kind && strcmp(s->name, name) == 0) return s->value;
  return nullptr;
}
