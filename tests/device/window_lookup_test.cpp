// FindTopLevel answers from an index by text that the registry's verbs keep. Each
// test drives the verbs that change a top-level window's text, existence or
// z-order, and checks every text against the plain answer: the topmost top-level
// window in z-order whose whole text equals it.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform_defs.h"
#include "window_registry.h"

namespace {

// The plain answer the index is compared with: the first match in ZOrder(), whose front is taken
// as the topmost window. It returns 0 when nothing matches, as FindTopLevel does, and relies on
// Find knowing every handle that ZOrder() gives.
uint32_t WalkZOrder(const WindowRegistry& registry, const std::u16string& text) {
  for (uint32_t hwnd : registry.ZOrder())
    if (registry.Find(hwnd)->text == text) return hwnd;
  return 0;
}

// With the default parent of 0 the window is top-level; with a parent it is a child, which
// FindTopLevel must pass over.
uint32_t Make(WindowRegistry& registry, std::u16string text, uint32_t parent = 0,
              proto::WindowKind kind = proto::WindowKind::Dialog) {
  Window w;
  w.pid = 7;
  w.parent = parent;
  w.kind = kind;
  w.text = std::move(text);
  return registry.Create(std::move(w), true).hwnd;
}

// Changes the text by message, a second way in beside SetText that must keep the index too. What
// the answer puts in `out` and `notify` is not looked at.
int64_t SendSetText(WindowRegistry& registry, uint32_t hwnd, const std::u16string& text) {
  std::u16string out;
  Notifications notify;
  return registry.Answer(hwnd, WM_SETTEXT, 0, text, 0, out, notify);
}

// "Calc" is also the end of "About Calc", so a match on part of a text would show, and the empty
// text is looked up like the others.
const std::u16string kTexts[] = {u"TAVRO", u"\\windows\\tavro.tavro", u"About Calc", u"Calc", u""};

// Compares all the texts, not only the one a step touched, so an entry disturbed by accident is
// noticed as well.
void ExpectLikeTheWalk(const WindowRegistry& registry, const std::string& step) {
  for (const std::u16string& text : kTexts)
    EXPECT_EQ(registry.FindTopLevel(text), WalkZOrder(registry, text))
        << step << ", text of " << text.size() << " units";
}

TEST(WindowLookup, EachVerbThatChangesATextOrAWindowMovesItInTheIndex) {
  WindowRegistry registry;
  uint32_t tool = Make(registry, u"TAVRO");
  uint32_t other = Make(registry, u"TAVRO");
  EXPECT_EQ(registry.FindTopLevel(u"TAVRO"), other) << "of two with one text, the topmost";
  registry.BringToTop(tool);
  EXPECT_EQ(registry.FindTopLevel(u"TAVRO"), tool);
  registry.Activate(other);
  EXPECT_EQ(registry.FindTopLevel(u"TAVRO"), other);

  ASSERT_TRUE(registry.SetText(tool, u"\\windows\\tavro.tavro"));
  EXPECT_EQ(registry.FindTopLevel(u"\\windows\\tavro.tavro"), tool);
  EXPECT_EQ(registry.FindTopLevel(u"TAVRO"), other);

  SendSetText(registry, other, u"Calc");
  EXPECT_EQ(registry.FindTopLevel(u"TAVRO"), 0u) << "a WM_SETTEXT leaves no trace under the old text";
  EXPECT_EQ(registry.FindTopLevel(u"Calc"), other);

  // This child starts with its parent's text and later takes the one `tool` has, so an index that
  // let children in could answer with it.
  uint32_t edit = Make(registry, u"Calc", other, proto::WindowKind::Edit);
  registry.Type(edit, u"About Calc");
  SendSetText(registry, edit, u"\\windows\\tavro.tavro");
  EXPECT_EQ(registry.FindTopLevel(u"About Calc"), 0u) << "a child is never found";
  EXPECT_EQ(registry.FindTopLevel(u"\\windows\\tavro.tavro"), tool);

  registry.Destroy(other);
  EXPECT_EQ(registry.FindTopLevel(u"Calc"), 0u) << "a destroyed window is not found";
  // Windows the device makes itself come through another call than Create, and must be found by
  // text too.
  uint32_t box = registry.CreateDeviceWindow(7, proto::WindowKind::MessageBox, u"About Calc", {});
  EXPECT_EQ(registry.FindTopLevel(u"About Calc"), box);
  registry.Destroy(tool);
  ExpectLikeTheWalk(registry, "at the end");
}

// Many windows sharing few texts, changed in random order: the index agrees with
// the walk after every step, and every text whose answer a step changed was told
// of (what lets programs keep their lookups).
TEST(WindowLookup, RandomVerbsAgreeWithTheWalkAfterEveryStep) {
  WindowRegistry registry;
  std::set<std::u16string> told;
  registry.OnLookupChanged([&](const std::u16string& text) { told.insert(text); });
  // A fixed seed: mt19937 gives the same numbers each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(21);
  // Holds top-level windows only, so each verb below acts on one that exists.
  std::vector<uint32_t> alive;
  auto text = [&] { return kTexts[random() % std::size(kTexts)]; };
  for (int step = 0; step < 3000; ++step) {
    std::vector<uint32_t> before;
    // The answers before the step, in the order of kTexts; `told` is then emptied so that it holds
    // only what this step reports.
    for (const std::u16string& t : kTexts) before.push_back(registry.FindTopLevel(t));
    told.clear();
    uint32_t pick = alive.empty() ? 0 : alive[random() % alive.size()];
    // With no window left the step is forced to create one, as the other verbs need a `pick`.
    switch (alive.empty() ? 0 : random() % 6) {
      case 0: alive.push_back(Make(registry, text())); break;
      case 1: registry.SetText(pick, text()); break;
      case 2: SendSetText(registry, pick, text()); break;
      case 3: registry.BringToTop(pick); break;
      // The child's handle is not kept, so it is never picked itself; it only tests that its text
      // stays out of the answers.
      case 4: Make(registry, text(), pick, proto::WindowKind::Static); break;
      case 5:
        registry.Destroy(pick);
        std::erase(alive, pick);
        break;
    }
    ExpectLikeTheWalk(registry, "step " + std::to_string(step));
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
      bool changed = registry.FindTopLevel(kTexts[i]) != before[i];
      // Checked one way only: a text may be told of although its answer stayed the same, but a
      // changed answer must be told.
      EXPECT_TRUE(!changed || told.count(kTexts[i]) == 1) << "step " << step << ": a changed answer untold";
    }
    // Stops at the first step that fails, since later ones would mostly repeat the same mismatch.
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
