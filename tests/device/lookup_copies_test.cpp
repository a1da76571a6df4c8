// Programs keep the answers of their FindWindowW lookups and answer the same
// lookups themselves while the device keeps them current. On the wire: a kept
// answer's LookupChanged comes before the reply to the call that changed it, for
// every change a lookup could see. On real programs: a program that changes a
// window and then sends another a message that makes it look gets the answer the
// device would give, never the kept one.
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connect.h"
#include "device_fixture.h"
#include "frame.h"
#include "journal_sequence.h"
#include "platform_defs.h"
#include "probe_messages.h"
#include "protocol.h"
#include "raw_program.h"

namespace {

std::string_view Bytes(const std::u16string& text) { return RawProgram::Bytes(text); }

// A program that keeps its lookups: each call returns the LookupChanged frames the
// device sent before its reply, and the reply.
class Keeper {
 public:
  explicit Keeper(const std::string& socketPath) : raw_(socketPath) {}

  struct Heard {
    std::vector<std::u16string> changed;  // the LookupChanged texts, in order
    proto::Reply reply{};
  };
  Heard Call(proto::Kind kind, const void* fixed, std::size_t size, std::string_view tail) {
    raw_.WriteFrame(kind, fixed, size, tail);
    Heard heard;
    for (;;) {
      wire::Frame f;
      if (!raw_.Read(f)) {
        ADD_FAILURE() << "the device hung up";
        return heard;
      }
      if (f.kind == proto::Kind::Reply) {
        EXPECT_TRUE(wire::ReadFixed(f, heard.reply));
        return heard;
      }
      EXPECT_EQ(f.kind, proto::Kind::LookupChanged);
      std::u16string text(f.size / 2, u'\0');
      if (f.size != 0) std::memcpy(text.data(), f.body, f.size);
      heard.changed.push_back(text);
    }
  }
  Heard Find(const std::u16string& text) { return Call(proto::Kind::FindWindow, nullptr, 0, Bytes(text)); }
  Heard Create(const std::u16string& text) {
    proto::CreateWindow m{0, static_cast<uint32_t>(proto::WindowKind::Window), 0, 0, 0, 0, 0, 10, 10, 0};
    return Call(proto::Kind::CreateWindow, &m, sizeof m, Bytes(text));
  }
  Heard Rename(uint32_t hwnd, const std::u16string& text) {
    proto::SetWindowText m{hwnd};
    return Call(proto::Kind::SetWindowText, &m, sizeof m, Bytes(text));
  }
  Heard Destroy(uint32_t hwnd) {
    proto::DestroyWindow m{hwnd};
    return Call(proto::Kind::DestroyWindow, &m, sizeof m, {});
  }

 private:
  RawProgram raw_;
};

using Texts = std::vector<std::u16string>;

TEST(LookupCopies, AKeptAnswerIsToldOfBeforeTheCallThatChangedItIsAnswered) {
  TestDevice device;
  Keeper program(device.socket());
  Keeper::Heard heard = program.Find(u"Mine");
  EXPECT_EQ(heard.reply.value, 0);
  EXPECT_EQ(heard.reply.flags, proto::kLookupKept);

  heard = program.Create(u"Mine");
  EXPECT_EQ(heard.changed, Texts{u"Mine"}) << "a window made with the text";
  const auto mine = static_cast<uint32_t>(heard.reply.value);
  EXPECT_TRUE(program.Create(u"Mine").changed.empty()) << "told once, then forgotten until looked up again";

  struct Step {
    const char* what;
    std::u16string lookUp;
    std::function<Keeper::Heard()> change;
    Texts told;
  } steps[] = {
      {"renamed away", u"Mine", [&] { return program.Rename(mine, u"Yours"); }, {u"Mine"}},
      {"renamed to it", u"Mine", [&] { return program.Rename(mine, u"Mine"); }, {u"Mine"}},
      {"a rename to the same text is told too", u"Yours", [&] { return program.Rename(mine, u"Yours"); },
       {u"Yours"}},
      {"a text nobody changed is not told", u"Other", [&] { return program.Rename(mine, u"Mine"); }, {}},
      {"destroyed", u"Mine", [&] { return program.Destroy(mine); }, {u"Mine"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(program.Find(s.lookUp).reply.flags, proto::kLookupKept);
    EXPECT_EQ(s.change().changed, s.told);
  }
}

TEST(LookupCopies, AProgramKeepsABoundedNumberOfShortTexts) {
  TestDevice device;
  Keeper program(device.socket());
  EXPECT_EQ(program.Find(std::u16string(257, u'x')).reply.flags, 0u) << "a long text is asked every time";
  EXPECT_EQ(program.Find(std::u16string(256, u'x')).reply.flags, proto::kLookupKept);
  for (std::size_t i = 1; i < 64; ++i)
    ASSERT_EQ(program.Find(u"text " + std::u16string(i, u'x')).reply.flags, proto::kLookupKept) << i;
  EXPECT_EQ(program.Find(u"one more").reply.flags, 0u);
  EXPECT_EQ(program.Find(u"text x").reply.flags, proto::kLookupKept) << "one kept already stays kept";
}

// The stale answer a kept lookup could give: a program changes a window, then
// sends another program a message that makes it look. The looker answers as the
// device would, and its lookups are in the journal like any other.
class StaleLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    asker = device.StartProbe("window Asker partner Target");
    changer = device.StartProbe("window Target partner Asker");
    askerHwnd = device.Hwnd("Asker");
    targetHwnd = device.Hwnd("Target");
  }
  std::string Send(const std::string& hwnd, unsigned message, int wParam = 0) const {
    return device.Must({"send", hwnd, Hex(message), std::to_string(wParam), "0"});
  }
  // The asker's FindWindowW results for `text` since `since`, in order.
  std::vector<int> Looks(uint64_t since, const std::string& text) const {
    std::vector<int> found;
    for (const auto& e : device.Journal(since))
      if (e["pid"] == asker && e["call"] == "FindWindowW" && e["args"]["text"] == text) found.push_back(e["result"]);
    return found;
  }

  TestDevice device;
  int asker = 0, changer = 0;
  std::string askerHwnd, targetHwnd;
};

TEST_F(StaleLookups, ARenamedWindowIsNotFoundUnderItsOldText) {
  const uint64_t since = device.LastSeq();
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp), targetHwnd + "\n");
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp), targetHwnd + "\n") << "kept, and the same";
  EXPECT_EQ(Send(targetHwnd, kProbeChangeThenAsk, 0), "0\n");
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp), "0\n");
  const int target = std::stoi(targetHwnd);
  EXPECT_EQ(Looks(since, "Target"), (std::vector<int>{target, target, 0, 0}));

  // A window that takes a text looked for and not found is found at once.
  device.StartProbe("window Target");
  const std::string newcomer = device.Hwnd("Target");
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp), newcomer + "\n");
}

TEST_F(StaleLookups, AWindowThatWentIsNotFoundByTheProgramItsGoingWasToldTo) {
  const uint64_t since = device.LastSeq();
  device.Must({"post", targetHwnd, Hex(kProbeChangeThenAsk), "1", "0"});
  device.WaitWindow("Box 1");
  const std::string box = device.Hwnd("Box 1");
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp, 1), box + "\n");
  EXPECT_EQ(Send(askerHwnd, kProbeLookUp, 1), box + "\n");
  device.Must({"button", box, std::to_string(IDOK)});
  device.WaitIdle();
  // The changer's send to the asker, once its box had gone, found nothing.
  bool asked = false;
  for (const auto& e : device.Journal(since))
    if (e["pid"] == changer && e["call"] == "SendMessageW" && e["args"]["msg"] == kProbeLookUp) {
      EXPECT_EQ(e["result"], 0);
      asked = true;
    }
  EXPECT_TRUE(asked);
  EXPECT_EQ(Looks(since, "Box 1"), (std::vector<int>{std::stoi(box), std::stoi(box), 0}));
}

}  // namespace
