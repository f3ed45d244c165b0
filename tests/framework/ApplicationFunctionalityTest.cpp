#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "platform/storage/Pasteboards.h"
#include "platform/storage/Paths.h"
#include "platform/system/Alerts.h"
#include "platform/system/BundleInfo.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace app = YNative::ApplicationFunctionality;
namespace sys = platform::system;

namespace {

using testsupport::S;

std::vector<std::string> texts(YArray<YString>* array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array->count(); ++i)
        out.push_back(array->objectAtIndex(i)->asUtf8());
    return out;
}

class ApplicationFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setLauncher(&launcher);
        sys::Alerts::clear();
        platform::storage::setProfileDir(dir.path());
    }
    void TearDown() override
    {
        sys::setLauncher(nullptr);
        sys::Alerts::clear();
        platform::storage::setProfileDir("");
    }
    testsupport::RecordingLauncher launcher;
    testsupport::TempDir dir;
};

TEST_F(ApplicationFunctions, OpenUrlSendsOnlyWebAddressesToTheOpener)
{
    EXPECT_TRUE(app::openURL(S("https://example.com/page?a=1&b=2")));
    ASSERT_EQ(1u, launcher.calls.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://example.com/page?a=1&b=2"}), launcher.calls[0]);

    launcher.calls.clear();
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "gamecenter:", "lk:cartoons", ""})
        EXPECT_FALSE(app::openURL(S(url))) << url;
    EXPECT_FALSE(app::openURL(nullptr));
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(sys::Alerts::pending().empty());
}

TEST_F(ApplicationFunctions, StoreLinksOpenTheStorePageOfAllDigitIdsOnly)
{
    EXPECT_TRUE(app::openURL(S("lk:app:12345")));
    EXPECT_TRUE(launcher.calls.empty()) << "a store link reached the desktop's opener";
    ASSERT_EQ(1u, sys::Alerts::pending().size());
    EXPECT_NE(std::string::npos, sys::Alerts::pending()[0].message.find("12345"));
    sys::Alerts::clear();

    for (const char* url : {"lk:app:", "lk:app:12a", "lk:app:-1", "lk:app:1 2", "lk:app:https://x"})
        EXPECT_FALSE(app::openURL(S(url))) << url;
    app::openStore(S("../1"));
    EXPECT_TRUE(sys::Alerts::pending().empty());
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(ApplicationFunctions, ShowPopupStripsOnlyTheStarsWhenAsked)
{
    app::showPopup(S("A*b"), S("*Ъ*"), true);
    app::showPopup(S("A*b"), S("*Ъ*"), false);
    std::vector<sys::Alert> shown = sys::Alerts::pending();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Ab", shown[0].title);
    EXPECT_EQ("Ъ", shown[0].message);
    EXPECT_EQ(std::vector<std::string>{"OK"}, shown[0].buttons);
    EXPECT_EQ("A*b", shown[1].title);
    EXPECT_EQ("*Ъ*", shown[1].message);
}

TEST_F(ApplicationFunctions, VersionCarriesTheBuildOnlyWhenThereIsOne)
{
    sys::BundleInfo::setVersion("1.4.2", "57");
    EXPECT_EQ("1.4.2 (57)", app::getVersion(true)->asUtf8());
    EXPECT_EQ("1.4.2", app::getVersion(false)->asUtf8());
    sys::BundleInfo::setVersion("1.4.2", "");
    EXPECT_EQ("1.4.2", app::getVersion(true)->asUtf8());
    sys::BundleInfo::setVersion("0.1.0", "");
}

TEST_F(ApplicationFunctions, InstalledAppsAreTheOnesWithAMarkingPasteboard)
{
    ASSERT_TRUE(platform::storage::Pasteboards::setText("com.korvo.a_b", "2.1"));
    ASSERT_TRUE(platform::storage::Pasteboards::setText("com.korvo.c_d", ""));
    ASSERT_TRUE(platform::storage::Pasteboards::setText("vrl_wd_hd", "0.1.0"));
    YArray<YString>* codes = YArray<YString>::create();
    for (const char* code : {"a_b", "c_d", "x_y", "../etc"})
        codes->addObject(S(code));
    EXPECT_EQ((std::vector<std::string>{"a_b:2.1", "c_d", "vrl_wd_hd"}), texts(app::getInstalledApps(codes)));
    EXPECT_EQ((std::vector<std::string>{"a_b=2.1", "c_d=", "vrl_wd_hd="}), texts(app::getInstalledAppsOL(codes)));
    EXPECT_EQ(std::vector<std::string>{"vrl_wd_hd"}, texts(app::getInstalledApps(nullptr)));
    EXPECT_EQ(0, app::getPushedMetadata()->count());
}

TEST_F(ApplicationFunctions, InternalPathsLieInTheCachesFolderOfTheCurrentProfile)
{
    std::string root = app::_getInternalRoot()->asUtf8();
    EXPECT_EQ(dir.path() + "/Caches/", root);
    EXPECT_EQ(root + "x.xml", app::getInternalPath(S("x.xml"))->asUtf8());

    // A profile chosen later has its own folder, made on first use.
    testsupport::TempDir other;
    platform::storage::setProfileDir(other.path());
    EXPECT_EQ(other.path() + "/Caches/", app::_getInternalRoot()->asUtf8());
    EXPECT_EQ(other.path() + "/Caches/x.xml", app::getInternalPath(S("x.xml"))->asUtf8());
    struct stat st {};
    EXPECT_TRUE(stat((other.path() + "/Caches").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

class RecordingPresenterDelegate : public AlertPresenterDelegate {
public:
    void textEntered(YString* text) override { answers.push_back("text:" + text->asUtf8()); }
    void buttonPressed(bool ok) override { answers.push_back(ok ? "ok" : "cancel"); }
    std::vector<std::string> answers;
};

TEST_F(ApplicationFunctions, AlertPresenterReportsOkCancelAndText)
{
    RecordingPresenterDelegate delegate;
    AlertPresenter::showOKCancelWithTitle(S("t"), S("d"), S("Yes"), S("No"), &delegate);
    EXPECT_EQ((std::vector<std::string>{"No", "Yes"}), sys::Alerts::pending()[0].buttons);
    sys::Alerts::answer(1);
    AlertPresenter::showOKCancelWithTitle(S("t"), S("d"), S("Yes"), S("No"), &delegate);
    sys::Alerts::answer(0);
    AlertPresenter::showTextInputWithTitle(S("t"), S("d"), &delegate);
    sys::Alerts::answer(0, "Ъx");
    AlertPresenter::showPopupWithTitle(S("t"), S("d"), &delegate);
    sys::Alerts::answer(0);
    EXPECT_EQ((std::vector<std::string>{"ok", "cancel", "text:Ъx", "cancel"}), delegate.answers);
}

} // namespace
