// Handler tables by object kind: built from (kind, handler) pairs, checked
// at compile time to name every kind exactly once.
#include <gtest/gtest.h>

#include "kernel/scene/engine/obj.h"

namespace {

int First() { return 1; }
int Second() { return 2; }
using Handler = int (*)();

// Every kind once, listed backwards: the table is still indexed by kind.
constexpr KindEntry<Handler> kBackwards[] = {
    {KIND_THEIGHT, Second}, {KIND_MESH3, First},    {KIND_OBJLIST, First},  {KIND_ROFFSET, First},
    {KIND_FREEFORM, First}, {KIND_ECYLINDER, First}, {KIND_ECYLINDER12, First}, {KIND_ECONE, First},
    {KIND_CONE, First},     {KIND_ESPHERE, First},  {KIND_SPHERE, First},   {KIND_POLYGON, First},
    {KIND_CIRCLE, First},   {KIND_PATCH3, First},   {KIND_PARALLELO, First}, {KIND_TRIANGLE, First},
    {KIND_PLANE, First},    {KIND_BOX, First},      {KIND_MACRO, Second},
};
static_assert(KindTableComplete(kBackwards));

// A kind left out, a kind given twice, a kind out of range, an empty slot.
constexpr KindEntry<Handler> kMissing[] = {{KIND_MACRO, First}, {KIND_BOX, First}};
static_assert(!KindTableComplete(kMissing));
constexpr KindEntry<Handler> kTwice[] = {
    {KIND_MACRO, First},  {KIND_MACRO, First},   {KIND_PLANE, First},   {KIND_TRIANGLE, First},
    {KIND_PARALLELO, First}, {KIND_PATCH3, First}, {KIND_CIRCLE, First}, {KIND_POLYGON, First},
    {KIND_SPHERE, First}, {KIND_ESPHERE, First}, {KIND_CONE, First},     {KIND_ECONE, First},
    {KIND_ECYLINDER12, First}, {KIND_ECYLINDER, First}, {KIND_FREEFORM, First}, {KIND_ROFFSET, First},
    {KIND_OBJLIST, First}, {KIND_MESH3, First},  {KIND_THEIGHT, First},
};
static_assert(!KindTableComplete(kTwice));
constexpr KindEntry<Handler> kOutOfRange[] = {{KIND_COUNT, First}};
static_assert(!KindTableComplete(kOutOfRange));
constexpr KindEntry<Handler> kNull[] = {{KIND_MACRO, nullptr}};
static_assert(!KindTableComplete(kNull));

TEST(KindTable, EntriesLandAtTheirKind) {
  constexpr auto table = KindTable(kBackwards);
  EXPECT_EQ(table[KIND_MACRO](), 2);
  EXPECT_EQ(table[KIND_THEIGHT](), 2);
  for (int k = KIND_BOX; k < KIND_THEIGHT; ++k) EXPECT_EQ(table[k](), 1) << k;
}

}  // namespace
