// NativeBridgeTest.cpp: the desktop bridge (versions, installation id, sharing) and the log line.
#include "BuildSettings.h"
#include "base/Log.h"
#include "PlatformTestFixture.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/NativeBridgeDesktop.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using NativeBridgeDesktopTest = PlatformTest;

TEST_F(NativeBridgeDesktopTest, VersionTextsComeFromTheBuild) {
  NativeBridgeDesktop bridge;
  EXPECT_EQ(bridge.getVersion(), build_settings::VERSION);
  EXPECT_EQ(bridge.getBuildCode(), std::to_string(build_settings::BUILD_CODE));
  EXPECT_EQ(NativeBridge::getInstance()->getVersion(), build_settings::VERSION);
}

TEST_F(NativeBridgeDesktopTest, InstallationIdIsMadeOnceAndKept) {
  // Each call uses a new temporary bridge, so an id that stays the same must come from the file
  // and not from a member.
  const std::string id = NativeBridgeDesktop().getUserId();
  EXPECT_EQ(id.size(), NativeBridgeDesktop::INSTALLATION_ID_LENGTH);
  // No character outside the set is found, so the id consists of lower-case hex digits only.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(NativeBridgeDesktop().getUserId(), id);  // read back by a fresh bridge

  // A damaged file is replaced by a new id, not handed on.
  makeFile(_writable + NativeBridgeDesktop::INSTALLATION_ID_FILE, "garbage\n");
  const std::string fresh = NativeBridgeDesktop().getUserId();
  EXPECT_EQ(fresh.size(), NativeBridgeDesktop::INSTALLATION_ID_LENGTH);
  EXPECT_NE(fresh, id);
  // The replacement was written back as well; otherwise every start after the damage would give
  // another id.
  EXPECT_EQ(NativeBridgeDesktop().getUserId(), fresh);
}

// Records shares instead of opening a page. It relies on share() being virtual: tweet() calls it,
// and so ends up here.
class RecordingShareBridge : public NativeBridgeDesktop {
 public:
  void share(const std::string& service, const std::string& text, const std::string& image) override {
    shares.push_back(service + "|" + text + "|" + image);
  }
  std::vector<std::string> shares;
};

TEST_F(NativeBridgeDesktopTest, TweetSharesOnceToTwitter) {
  RecordingShareBridge bridge;
  bridge.tweet("scored 1000", "/tmp/capture.png");
  // Comparing the whole list checks the number of calls along with the arguments.
  EXPECT_EQ(bridge.shares, std::vector<std::string>{"twitter|scored 1000|/tmp/capture.png"});
}

TEST_F(NativeBridgeDesktopTest, ShareOpensTheWebPageAndKeepsTheImage) {
  std::vector<std::string> opened;
  // This function takes the place of the one that opens a page, so the test sees the address and
  // no browser starts. Returning true reports success.
  NativeBridgeDesktop bridge([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::string capture = _root + "/elsewhere/capture.png";
  makeFile(capture, "PNG");
  bridge.share("twitter", "a b&c #tag", capture);
  // A bare & would end the text parameter and a bare # would start the fragment, so both are
  // escaped, as are the spaces.
  EXPECT_EQ(opened, std::vector<std::string>{"https://twitter.com/intent/tweet?text=a%20b%26c%20%23tag"});
  // The capture lay outside the writable directory, so it is copied into share/ under its own file
  // name.
  EXPECT_EQ(readFile(_writable + "share/capture.png"), "PNG");

  // A capture already in the writable directory stays where it is.
  makeFile(_writable + "capture2.png", "PNG2");
  bridge.share("twitter", "x", _writable + "capture2.png");
  EXPECT_FALSE(fs::exists(_writable + "share/capture2.png"));

  bridge.share("line", "x", "");
  // The two pages are those of the earlier twitter shares.
  EXPECT_EQ(opened.size(), 2u);  // no page for an unknown service
}

TEST_F(NativeBridgeDesktopTest, LogLineIsCutAndNeverTakenAsFormat) {
  engine::setLogQuiet(true);  // the file is what is checked; keep the 8 KiB line off the test output
  // The text is cut to one character less than the buffer, which leaves room for the NUL. The
  // prefix and the line break are not part of that limit.
  NativeBridgeAndroid::log("%s", std::string(10000, 'x').c_str());
  // The conversions stand in an argument, not in the format, so they have to reach the file
  // unchanged.
  NativeBridgeAndroid::log("%s", "100%d %n %s");
  NativeBridgeDesktop().log("via bridge %d", 7);
  const std::string text = readFile(_writable + NativeBridgeAndroid::FILE_NAME);
  const std::string prefix = std::string("D/") + NativeBridgeAndroid::TAG + ": ";
  const std::string expected = prefix + std::string(NativeBridgeAndroid::LINE_BUFFER - 1, 'x') + "\n" + prefix +
                               "100%d %n %s\n" + prefix + "via bridge 7\n";
  // The setting is global, so it is restored before the check and later tests log as usual.
  engine::setLogQuiet(false);
  EXPECT_EQ(text, expected);
}

}  // namespace
