// A dialog's rectangles as its template gives them: the dialog's own converted by
// the device, its controls' by the dialog manager with the base units the device
// answered with. Each is checked in the journal's CreateWindowExW against the
// template's dialog units converted by the base units this test measures itself
// from the device's fonts, for faces the device has and lacks, at several sizes
// and with no font; a face it lacks is journaled once, before its first dialog.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "dialog_fonts.h"
#include "dialog_units.h"
#include "platform_defs.h"
#include "raw_program.h"

namespace {

struct Units {
  int x, y, cx, cy;
};

// A dialog of the probe's resources, its font, and its rectangles in dialog
// units: the dialog's, then its controls' in template order.
struct Fixture {
  const char* dialog;
  const char* face;
  int points;
  std::vector<Units> rects;
};

const Fixture kFixtures[] = {
    {"PROBE", "MS Sans Serif", 8, {{10, 10, 120, 60}, {2, 2, 110, 12}, {2, 16, 50, 10}, {60, 16, 50, 30}, {2, 30, 40, 12}}},
    {"SHELL11", "MS Shell Dlg", 11, {{7, 9, 101, 45}, {-3, -5, 51, 9}, {53, 1, 45, 13}, {1, 27, 33, 15}}},
    {"LAYOUT8", "MS Shell Dlg", 8, {{4, 4, 150, 170}, {4, 4, 70, 9}, {76, 3, 68, 12}, {4, 18, 70, 60}}},
    {"LAYOUT11", "Arial", 11,
     {{4, 4, 150, 90}, {3, 4, 60, 12}, {64, 3, 80, 14}, {3, 22, 70, 12}, {3, 40, 60, 16}, {80, 40, 60, 16}}},
    {"LAYOUTBIG", "DejaVu Sans", 10, {{0, 0, 220, 300}, {4, 4, 180, 10}, {4, 20, 200, 14}, {150, 270, 60, 14}}},
    {"LAYOUT12", "DejaVu Sans", 12, {{20, 20, 120, 60}, {4, 4, 100, 12}, {40, 36, 40, 16}}},
    {"SYSFONT", "", 0, {{5, 3, 81, 37}, {1, 1, 77, 9}, {3, 19, 39, 13}}},
};

nlohmann::json Pixels(const PixelRect& r) { return nlohmann::json::array({r.x, r.y, r.width, r.height}); }

nlohmann::json Journaled(const nlohmann::json& entry) {
  const nlohmann::json& a = entry["args"];
  return nlohmann::json::array({a["x"], a["y"], a["width"], a["height"]});
}

// The CreateWindowExW entries of one program: its dialog, then the dialog's
// controls (the listed ones first, in order).
std::vector<nlohmann::json> Creations(const std::vector<nlohmann::json>& journal, int pid) {
  std::vector<nlohmann::json> made;
  for (const nlohmann::json& e : journal)
    if (e["call"] == "CreateWindowExW" && e["pid"] == pid) made.push_back(e);
  return made;
}

TEST(DialogRects, TheDialogAndItsControlsAreConvertedByTheDevicesBaseUnits) {
  TestDevice device;
  device.InstallProbe();
  Journal journal;
  DialogFonts fonts(journal);
  const uint64_t since = device.LastSeq();
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.dialog);
    int pid = device.StartProbe(std::string("window ") + f.dialog + " dialog " + f.dialog);
    device.WaitIdle();
    const DialogFont& font = fonts.Resolve(f.face, f.points);
    const BaseUnits units{font.baseX, font.baseY};
    std::vector<nlohmann::json> made = Creations(device.Journal(since), pid);
    ASSERT_GE(made.size(), f.rects.size());
    for (std::size_t i = 0; i < f.rects.size(); ++i) {
      const Units& u = f.rects[i];
      EXPECT_EQ(Journaled(made[i]), Pixels(DialogUnitsToPixels(units, u.x, u.y, u.cx, u.cy)))
          << (i == 0 ? "the dialog" : "control " + std::to_string(i)) << " at " << units.x << "x" << units.y;
      EXPECT_EQ(made[i]["args"]["parent"], i == 0 ? nlohmann::json(0) : made[0]["result"]);
    }
  }
  // Each face the device lacks falls back once, ahead of the first dialog in it.
  const std::map<std::string, int> lacked = {{"MS Sans Serif", 1}, {"MS Shell Dlg", 1}};
  std::map<std::string, int> told;
  for (const nlohmann::json& e : device.Journal(since)) {
    if (e["call"] == "FontFallback") ++told[e["args"]["face"].get<std::string>()];
    const std::string face = e["args"].value("font", "");
    if (e["call"] == "CreateWindowExW" && lacked.contains(face)) {
      EXPECT_EQ(told[face], 1) << e.dump();
    }
  }
  EXPECT_EQ(told, lacked);
}

// Dialog units are taken for a top-level dialog only, and answered with the base
// units they were converted by; any other window, or a flag the device does not
// know, is refused rather than guessed at.
TEST(DialogRects, DialogUnitsAreTakenForATopLevelDialogOnly) {
  TestDevice device;
  RawProgram raw(device.socket());
  const uint32_t dialog = static_cast<uint32_t>(proto::WindowKind::Dialog);
  auto create = [&](uint32_t parent, uint32_t kind, uint32_t flags) {
    raw.Write(proto::CreateWindow{parent, kind, 0, 0, 0, 3, 5, 7, 9, 0, flags}, u"Units");
    return raw.Reply().value;
  };
  Journal journal;
  const DialogFont system = DialogFonts(journal).Resolve("", 0);
  const int64_t made = create(0, dialog, proto::kInDialogUnits);
  const uint32_t hwnd = static_cast<uint32_t>(made);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(made >> 32 & 0xFFFF, system.baseX);
  EXPECT_EQ(made >> 48, system.baseY);
  const nlohmann::json entry = device.Journal(device.LastSeq() - 1).back();
  EXPECT_EQ(Journaled(entry), Pixels(DialogUnitsToPixels({system.baseX, system.baseY}, 3, 5, 7, 9)));

  const int64_t inPixels = create(0, dialog, 0);
  EXPECT_NE(inPixels, 0);
  EXPECT_EQ(inPixels >> 32, 0) << "in pixels, answered with the window alone";
  struct Refused {
    const char* what;
    uint32_t parent, kind, flags;
  };
  const Refused refused[] = {
      {"a top-level window", 0, static_cast<uint32_t>(proto::WindowKind::Window), proto::kInDialogUnits},
      {"a control", hwnd, static_cast<uint32_t>(proto::WindowKind::Button), proto::kInDialogUnits},
      {"a dialog in a dialog", hwnd, dialog, proto::kInDialogUnits},
      {"an unknown flag", 0, dialog, 2},
  };
  for (const Refused& r : refused) EXPECT_EQ(create(r.parent, r.kind, r.flags), 0) << r.what;
}

}  // namespace
