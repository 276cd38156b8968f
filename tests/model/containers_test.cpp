// Layers, the object list's bookkeeping and the cutting order's group operations.
#include <gtest/gtest.h>

#include "../support/every_kind.h"
#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/layer_list.h"
#include "output/document_settings.h"

namespace morvik {
namespace {

// The items differ in object index alone; the other three fields start at 0, so a test that sets
// one of them can tell that item from a fresh copy.
CutGroup GroupOf(std::initializer_list<std::int32_t> objects) {
  CutGroup group;
  for (std::int32_t n : objects) group.items.push_back(CutItem{n, 0, 0, 0});
  return group;
}

// Reduces an order to object indices, group by group. Selection marks and reversed flags drop out,
// so tests that care about them check them separately, while a group left empty would still show
// up as an empty inner list.
std::vector<std::vector<std::int32_t>> Shape(const CutOrder& order) {
  std::vector<std::vector<std::int32_t>> shape;
  for (const CutGroup& g : order.groups) {
    shape.emplace_back();
    for (const CutItem& item : g.items) shape.back().push_back(item.objectIndex);
  }
  return shape;
}

// Keeps the list's own order, so expectations also fix the sequence in which items were removed.
std::vector<std::int32_t> Removed(const CutOrder& order) {
  std::vector<std::int32_t> out;
  for (const CutItem& item : order.removed.items) out.push_back(item.objectIndex);
  return out;
}

TEST(LayerList, LookupsByIndexAndName) {
  LayerList layers;
  layers.Append({"A", 1, 0xFF, 1});
  layers.Append({"B", 2, 0xFFFF, 0});
  layers.Append({"A", 3, 0, 1});
  // Two layers share the name "A", at 0 and 2; the lookup must give the first.
  EXPECT_EQ(layers.IndexOfName("A"), 0);
  EXPECT_EQ(layers.IndexOfName("B"), 1);
  EXPECT_EQ(layers.IndexOfName("a"), std::nullopt);
  EXPECT_EQ(layers.At(2)->colourIndex, 3);
  EXPECT_EQ(layers.At(3), nullptr);
  EXPECT_EQ(layers.At(-1), nullptr);
}

TEST(CutOrder, RemoveObjectSplitsShortensOrErases) {
  struct Case {
    const char* what;
    std::int32_t object;
    std::vector<std::vector<std::int32_t>> groups;
  };
  // Every case starts from {1, 2, 3} and {4}. Removing 2 leaves items on both sides, which must
  // not become neighbours in one group, hence {1} and {3} before the untouched {4}.
  const Case cases[] = {
      {"middle item splits the group", 2, {{1}, {3}, {4}}},
      {"first item shortens", 1, {{2, 3}, {4}}},
      {"last item shortens", 3, {{1, 2}, {4}}},
      {"only item erases the group", 4, {{1, 2, 3}}},
      {"unknown object changes nothing", 9, {{1, 2, 3}, {4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CutOrder order;
    order.groups = {GroupOf({1, 2, 3}), GroupOf({4})};
    order.RemoveObject(c.object);
    EXPECT_EQ(Shape(order), c.groups);
    EXPECT_EQ(Removed(order),
              c.object == 9 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.object});
  }
}

TEST(CutOrder, RemovedItemsAreNeverListedTwice) {
  CutOrder order;
  order.groups = {GroupOf({1, 2}), GroupOf({3})};
  // Marks the live item for object 2, so that it differs from the copy already in the removed
  // list.
  order.groups[0].items[1].reversed = 1;
  order.removed = GroupOf({2});
  EXPECT_EQ(order.RemoveGroup(0), 0u);  // the group that followed is now at 0
  EXPECT_EQ(Shape(order), (std::vector<std::vector<std::int32_t>>{{3}}));
  // Group 0 held 1 and 2. Object 2 was already listed, so only 1 is appended, behind it.
  EXPECT_EQ(Removed(order), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(order.removed.items[0].reversed, 0);  // the earlier copy stays
}

TEST(CutOrder, SplitGroupOnlyInsideTheGroup) {
  CutOrder order;
  order.groups = {GroupOf({1, 2, 3})};
  order.groups[0].selected = 1;
  // Splitting at 0 or at 3, the item count, would leave one side empty, so both calls must change
  // nothing.
  order.SplitGroup(0, 0);
  order.SplitGroup(0, 3);
  EXPECT_EQ(order.GroupCount(), 1u);
  order.SplitGroup(0, 1);
  EXPECT_EQ(Shape(order), (std::vector<std::vector<std::int32_t>>{{1}, {2, 3}}));
  EXPECT_EQ(order.groups[1].selected, 1);  // the new group keeps the mark
}

TEST(CutOrder, FindSelectAndDeepCopies) {
  CutOrder order;
  order.groups = {GroupOf({5, 6}), GroupOf({7})};
  EXPECT_EQ(order.FindItem(6), (ItemPosition{0, 1}));
  EXPECT_EQ(order.FindItem(8), std::nullopt);
  EXPECT_NE(order.Group(1).Has(7), nullptr);
  EXPECT_EQ(order.Group(1).Has(5), nullptr);
  order.SelectOnly(1);
  EXPECT_EQ(order.groups[0].selected, 0);
  EXPECT_EQ(order.groups[1].selected, 1);

  // The copy must own its groups and items: neither the flag set in it nor the loss of its second
  // group may reach the source order.
  CutOrder copy = order;
  copy.groups[0].items[0].reversed = 1;
  copy.RemoveObject(7);
  EXPECT_EQ(order.groups[0].items[0].reversed, 0);
  EXPECT_EQ(order.GroupCount(), 2u);
}

TEST(DocumentSettings, DefaultsAndReset) {
  DocumentSettings settings;
  EXPECT_EQ(settings.sortSettings, (SortSettings{0, 5, 5, 50}));
  settings.sortSettings.spacing = 9;
  settings.cutOrder.groups.push_back(GroupOf({1}));
  // Taken before the reset, so it shows that clearing the source leaves the copy's nested groups
  // alone.
  DocumentSettings copy = settings;
  settings.Reset();
  EXPECT_EQ(settings, DocumentSettings{});
  EXPECT_EQ(copy.sortSettings.spacing, 9);
  EXPECT_EQ(copy.cutOrder.GroupCount(), 1u);
}

TEST(CutObjectList, CreatesKindsAndEnablesByLayerOrColour) {
  for (std::int32_t kind = 0; kind < 6; ++kind) {
    ASSERT_NE(CutObjectList::CreateObject(kind), nullptr);
    EXPECT_EQ(CutObjectList::CreateObject(kind)->Kind(), kind);
  }
  EXPECT_EQ(CutObjectList::CreateObject(6), nullptr);
  EXPECT_EQ(CutObjectList::CreateObject(-1), nullptr);

  CutObjectList list;
  for (auto& object : test::EveryKind()) list.Append(std::move(object));
  list.EnableByLayer(1, 0);
  // Runs after the layer call, so an object matching both ends at 7. The loop below therefore
  // tests the colour first.
  list.EnableByColour(0x00123456u, 7);
  for (std::size_t n = 0; n < list.Count(); ++n) {
    const CutObject& o = list.At(n);
    if (o.colour == 0x00123456u) {
      EXPECT_EQ(o.enabled, 7);
    } else if (o.layerIndex == 1) {
      EXPECT_EQ(o.enabled, 0);
    }
  }
}

TEST(DrawContext, ClipRectIsWidenedToWholeDrawingUnits) {
  DrawContext context;
  context.zoom = 1;
  context.SetClipRect(DeviceRect{10, 10, 20, 20});
  EXPECT_EQ(context.clipRect, (DeviceRect{9, 9, 21, 21}));
  EXPECT_EQ(context.clipOrigin, (DevicePoint{10, 10}));
  context.zoom = 4;  // four device units per micrometre: outwards to multiples of 4
  context.SetClipRect(DeviceRect{10, 10, 21, 30});
  // 10 goes down to 8, and 21 and 30 go up to 24 and 32; one more device unit on each side gives
  // 7, 25 and 33.
  EXPECT_EQ(context.clipRect, (DeviceRect{7, 7, 25, 33}));
  context.SetClipRect(std::nullopt);
  EXPECT_TRUE(context.clipRect.IsEmpty());
  // Clearing the clip empties the rectangle but leaves the origin of the previous call.
  EXPECT_EQ(context.clipOrigin, (DevicePoint{10, 10}));
}

}  // namespace
}  // namespace morvik
