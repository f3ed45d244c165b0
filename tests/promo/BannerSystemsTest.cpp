// Banner records and the curtain system: which feed elements a system takes, how records read
// their attributes and texts, the weighted rotation kept in the preferences, paging and the
// forcing rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "promo/BannerSystemManager.h"
#include "promo/BaseBanner.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

// Tests the systems without a manager or a server: feed text is parsed and handed straight to the
// system with cacheWithXMLNode.
class BannerSystems : public PromoTest {
protected:
    CurtainBannerSystem* curtain(BannerSystemLocation location)
    {
        CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(location);
        // The tests never release a system; it lives until the autorelease pool is drained.
        system->autorelease();
        return system;
    }
    // Keeps the order of the system's list, so a comparison checks the order as well as the
    // choice.
    std::vector<int> ids(BaseBannerSystem* system)
    {
        std::vector<int> out;
        for (int i = 0; i < system->count(); ++i)
            out.push_back(system->bannerAt(i)->id);
        return out;
    }
};

TEST_F(BannerSystems, EachSystemTakesTheBannersOfItsTypeAndLocationOnly)
{
    // Banners 2 to 8 are all meant for the pause menu and each has a single thing wrong. Banner 2
    // still reaches the main menu, because the first name in its list is intact.
    XMLNode* root = parse(feed(banner(1, 1, 1, "main_menu,between_levels") + banner(2, 1, 2, "main_menu, pause_menu") +
                               banner(3, 1, 3, "pause_menu", "interstitial") +
                               "<Banner id=\"4\" type=\"curtain\" location=\"pause_menu\"><url>x</url></Banner>" +
                               "<banner id=\"5\" type=\"curtain\" location=\"pause_menu\"/>" +
                               "<banner id=\"6\" location=\"pause_menu\"><url>x</url></banner>" +
                               banner(7, 1, 7, "Pause_menu") + banner(8, 1, 8, "pause_menu", "Curtain")));
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    CurtainBannerSystem* between = curtain(BANNER_LOCATION_BETWEEN_LEVELS);
    CurtainBannerSystem* pause = curtain(BANNER_LOCATION_PAUSE_MENU);
    // One parsed tree serves three systems, so reading it must leave it unchanged for the next.
    for (CurtainBannerSystem* system : {menu, between, pause})
        system->cacheWithXMLNode(root);
    EXPECT_EQ(ids(menu), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(between), (std::vector<int>{1}));
    // A blank after the comma, another element name, no url, no type, other case: not taken.
    EXPECT_EQ(ids(pause), (std::vector<int>{}));
}

TEST_F(BannerSystems, IntegersThatAreNoNumbersReadZeroAndWeightsNeverNegative)
{
    // The whole text has to be a number, apart from blanks around it: "12a" gives 0, not 12. A
    // value too large for an int also gives 0 instead of wrapping round.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"../x", 0}, {"12a", 0}, {"abc", 0}, {"", 0},
                 {"99999999999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(feedInteger(S(c.text)), c.value) << c.text;

    XMLNode* root = parse(feed("<banner id=\"x1\" weight=\"-5\" image_id=\"../x\" type=\"curtain\" "
                               "location=\"main_menu\"><url>u</url></banner>"));
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(root);
    ASSERT_EQ(menu->count(), 1);
    EXPECT_EQ(menu->bannerAt(0)->id, 0);
    // feedInteger lets negative numbers through, as -3 above shows, so the weight is raised to 0
    // separately.
    EXPECT_EQ(menu->bannerAt(0)->weight, 0);
    EXPECT_EQ(menu->bannerAt(0)->imageId, 0);
    // The path is built from the parsed number and not from the text, so "../x" cannot lead out of
    // the storage directory.
    EXPECT_EQ(menu->bannerAt(0)->getImagePath(), BaseBanner::getStorageDir() + "bannerimage_0");
}

TEST_F(BannerSystems, TextsFallBackToEnglishThenToNone)
{
    // Banner 1 lacks German but has English to fall back on. Banner 2 has only French, so a
    // request for German finds no text.
    XMLNode* root = parse(feed(banner(1, 1, 1, "main_menu", "curtain", "<en>Play</en><ru>Играть</ru>") +
                               banner(2, 1, 2, "main_menu", "curtain", "<fr>Jouer</fr>")));
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(root);
    ASSERT_EQ(menu->count(), 2);
    ASSERT_NE(menu->bannerAt(0)->textFor("de"), nullptr);
    EXPECT_EQ(*menu->bannerAt(0)->textFor("de"), "Play");
    EXPECT_EQ(*menu->bannerAt(0)->textFor("ru"), "Играть");
    EXPECT_EQ(menu->bannerAt(1)->textFor("de"), nullptr);
}

TEST_F(BannerSystems, OnlyAPictureWrittenAsOneMakesABannerValid)
{
    writePicture(1);
    writeImage(2, "<html>not a picture</html>");
    const std::string png = pngBytes(64, 40, dir.file("scratch.png"));
    // Half a PNG still begins with a valid header, so looking at the first bytes alone would not
    // be enough to refuse it.
    writeImage(3, png.substr(0, png.size() / 2)); // truncated
    XMLNode* root = parse(feed(banner(1, 1, 1) + banner(2, 1, 2) + banner(3, 1, 3) + banner(4, 1, 4)));
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(root);
    EXPECT_TRUE(menu->bannerAt(0)->checkValid());
    EXPECT_FALSE(menu->bannerAt(1)->checkValid());
    EXPECT_FALSE(menu->bannerAt(2)->checkValid());
    EXPECT_FALSE(menu->bannerAt(3)->checkValid()); // no file
    // The file gone: invalid at once, though its verdict was good.
    YNative::FileManager::removePath(BaseBanner::getImagePath(1));
    EXPECT_FALSE(menu->bannerAt(0)->checkValid());
}

TEST_F(BannerSystems, AVerdictGivenOnAWorkerIsWaitedForWhenAsked)
{
    const std::string png = pngBytes(640, 400, dir.file("scratch.png"));
    const std::string text = "not a picture at all";
    // Written directly and not through the fixture's helpers, so that the verdict has to come from
    // the worker.
    YNative::FileManager::writeAtomically(BaseBanner::getImagePath(1), png.data(), png.size());
    YNative::FileManager::writeAtomically(BaseBanner::getImagePath(2), text.data(), text.size());
    BaseBanner::judgeImageFileLater(1);
    BaseBanner::judgeImageFileLater(2);
    // Asked at once after the judgement was handed over: the call has to wait for the worker and
    // not report the picture as never judged.
    EXPECT_TRUE(BaseBanner::imageVerdict(1));
    EXPECT_FALSE(BaseBanner::imageVerdict(2));
    EXPECT_FALSE(BaseBanner::imageVerdict(3)) << "never judged";
}

// A judgement still on its way when the picture is judged again, or forgotten (a new feed, a new
// test), is dropped when it comes back: it must not overwrite the newer verdict.
TEST_F(BannerSystems, AJudgementThatComesBackLateLeavesTheNewerVerdict)
{
    const std::string png = pngBytes(640, 400, dir.file("scratch.png"));
    const std::string text = "not a picture at all";
    YNative::FileManager::writeAtomically(BaseBanner::getImagePath(6), png.data(), png.size());
    // Whether the worker comes back late is a matter of timing, so twenty rounds give the order
    // many chances to go wrong.
    for (int round = 0; round < 20; round++) {
        YNative::FileManager::writeAtomically(BaseBanner::getImagePath(5), text.data(), text.size());
        BaseBanner::judgeImageFileLater(5);
        YNative::FileManager::writeAtomically(BaseBanner::getImagePath(5), png.data(), png.size());
        // Picture 5 goes from text to a real picture while the text may still be under judgement.
        // The late "bad" must not replace the "good" given here.
        BaseBanner::judgeImageFile(5);
        BaseBanner::judgeImageFileLater(6);
        // The opposite case: the late "good" for picture 6 must not bring back a verdict that was
        // dropped.
        BaseBanner::forgetImageVerdict(6);
    }
    // Later judgements of another picture give the workers time to come back.
    YNative::FileManager::writeAtomically(BaseBanner::getImagePath(7), png.data(), png.size());
    for (int round = 0; round < 20; round++) {
        BaseBanner::judgeImageFileLater(7);
        EXPECT_TRUE(BaseBanner::imageVerdict(7));
    }
    EXPECT_TRUE(BaseBanner::imageVerdict(5));
    EXPECT_FALSE(BaseBanner::imageVerdict(6)) << "forgotten while it was judged";
}

TEST_F(BannerSystems, APictureLargerThanABannerIsRefused)
{
    // The limit includes 2048: one pixel more in width is refused, and 2048 itself passes.
    writeImage(1, pngBytes(2049, 8, dir.file("wide.png")));
    writeImage(2, pngBytes(2048, 8, dir.file("edge.png")));
    EXPECT_FALSE(BaseBanner::imageVerdict(1));
    EXPECT_TRUE(BaseBanner::imageVerdict(2));
}

class Rotation : public BannerSystems {
protected:
    // Joins family and location into the key: "KEY_CURRENT_WEIGHT_0_" and 0 give
    // "KEY_CURRENT_WEIGHT_0_0".
    int stored(const char* family, int location)
    {
        return preferences->getIntForKey(S(std::string(family) + std::to_string(location)));
    }
};

TEST_F(Rotation, WeightsTwoAndOneGiveAABAAB)
{
    writePicture(1);
    writePicture(2);
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(parse(feed(banner(10, 2, 1) + banner(20, 1, 2))));
    // Index and count are set by hand so that the sequence starts from a known point.
    menu->currentIndex = 0;
    menu->currentWeightCount = 0;
    std::vector<int> chosen;
    for (int i = 0; i < 6; ++i) {
        menu->iterateBanner();
        chosen.push_back(menu->currentBanner->id);
        // Both values are stored after each step, so a later start can go on in the middle of a
        // banner's turns.
        EXPECT_EQ(stored("KEY_CURRENT_BANNER_ID_0_", 0), menu->currentIndex);
        EXPECT_EQ(stored("KEY_CURRENT_WEIGHT_0_", 0), menu->currentWeightCount);
    }
    // Banner 10 has weight 2 and is chosen twice, banner 20 has weight 1 and is chosen once, then
    // the round repeats.
    EXPECT_EQ(chosen, (std::vector<int>{10, 10, 20, 10, 10, 20}));
}

TEST_F(Rotation, AStoredIndexPastTheEmptyListBecomesZero)
{
    // Stored before the system is made, because the index is already corrected when the system has
    // been created.
    preferences->setIntForKey(2, S("KEY_CURRENT_BANNER_ID_0_0"), false);
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    EXPECT_EQ(menu->currentIndex, 0);
    EXPECT_EQ(menu->getCurrentBanner(), nullptr);
    EXPECT_FALSE(menu->canChangeBanner());
    EXPECT_FALSE(menu->hasBannersToShow());
    menu->skipBanner();
    EXPECT_EQ(menu->currentIndex, 0);
}

TEST_F(Rotation, PagingVisitsShowableBannersOnly)
{
    // Image 2 is not written, so banner 20 is in the list but cannot be shown.
    writePicture(1);
    writePicture(3);
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(parse(feed(banner(10, 1, 1) + banner(20, 1, 2) + banner(30, 1, 3))));
    menu->currentIndex = 0;
    ASSERT_TRUE(menu->canChangeBanner());
    menu->showNextBanner();
    EXPECT_EQ(menu->getCurrentBanner()->id, 30);
    // Paging wraps at both ends: after 30 comes 10, and going back from 10 leads to 30 again.
    menu->showNextBanner();
    EXPECT_EQ(menu->getCurrentBanner()->id, 10);
    menu->showPrevBanner();
    EXPECT_EQ(menu->getCurrentBanner()->id, 30);
    menu->skipBanner();
    EXPECT_EQ(menu->getCurrentBanner()->id, 10);
    EXPECT_EQ(menu->currentWeightCount, 0);

    // One showable banner among three: no paging.
    YNative::FileManager::removePath(BaseBanner::getImagePath(3));
    // The deleted file counts at once, without loading the configuration again. One showable
    // banner is enough to show but not to page, so the current one stays.
    EXPECT_FALSE(menu->canChangeBanner());
    menu->showNextBanner();
    EXPECT_EQ(menu->getCurrentBanner()->id, 10);
    EXPECT_TRUE(menu->hasBannersToShow());
}

TEST_F(Rotation, ForceshowNamesTheFirstListedBannerOfTheList)
{
    writePicture(7);
    writePicture(12);
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(parse(feed(banner(7, 1, 7) + banner(12, 1, 12) + "<forceshow id=\"4\">12,7</forceshow>")));
    // The order of the feed's banners decides, not that of the forceshow text: 12 is named first
    // there, but 7 comes first in the list.
    EXPECT_EQ(menu->forcedBannerId, 7);
    EXPECT_EQ(menu->forceShowId, 4);
    ASSERT_NE(menu->getForcedBanner(), nullptr);
    EXPECT_EQ(menu->getForcedBanner()->id, 7);
    EXPECT_TRUE(menu->getForcedBanner()->forced);
    // Once shown, the banner is not forced again until onNewSession lifts the mark.
    menu->setForceShowed();
    EXPECT_EQ(menu->getForcedBanner(), nullptr);
    EXPECT_FALSE(menu->shouldForce());
    menu->onNewSession();
    ASSERT_NE(menu->getForcedBanner(), nullptr);

    // A list naming no banner of the list keeps what was there.
    menu->cacheWithXMLNode(parse(feed(banner(7, 1, 7) + "<forceshow id=\"9\">99</forceshow>")));
    EXPECT_EQ(menu->forcedBannerId, 7);
    // The force id stays with the banner it came with: as 99 matches nothing, the new id 9 is not
    // taken either.
    EXPECT_EQ(menu->forceShowId, 4);
}

TEST_F(Rotation, TheForcingRuleByLaunchAndSessions)
{
    // The cases fit one rule: first in launch 3, then again after each further s launches. With s
    // = 2, launch 5 is forced because 5 - 3 = 2, and launch 4 is not. With s = 0 launch 3 is
    // forced and launch 4 is not.
    struct Case {
        int sessions;
        int launch;
        bool forced;
    } cases[] = {{1, 1, false}, {1, 2, false}, {1, 3, true},  {1, 4, true},  {3, 3, true},  {3, 6, true},
                 {3, 9, true},  {3, 4, false}, {3, 5, false}, {2, 5, true},  {2, 4, false}, {0, 3, true},
                 {0, 4, false}, {0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CurtainBannerSystem::forcedInLaunch(c.launch, c.sessions), c.forced)
            << "sessions " << c.sessions << " launch " << c.launch;

    // "abc" reads 0: the s = 0 rule.
    writePicture(7);
    CurtainBannerSystem* menu = curtain(BANNER_LOCATION_MAIN_MENU);
    menu->cacheWithXMLNode(parse(feed(banner(7, 1, 7) + "<forceshow id=\"1\">7</forceshow>"
                                      "<bms_game_parameter_curtain_sessions>abc</bms_game_parameter_curtain_sessions>")));
    EXPECT_EQ(menu->curtainSessions, 0);
}

TEST(BannerResolutions, ByResolutionAndAspect)
{
    EXPECT_EQ(BannerSystemManager::bannerResolutions(1, 640, 960),
              "curtain:320x200,interstitial:768x1024,more_games:60x60,sponsorship:320x480");
    EXPECT_EQ(BannerSystemManager::bannerResolutions(2, 640, 1136),
              "curtain:640x400,interstitial:640x1136,more_games:90x90,sponsorship:640x960");
    EXPECT_EQ(BannerSystemManager::bannerResolutions(3, 640, 960),
              "curtain:768x400,interstitial:768x1024,more_games:150x150,sponsorship:1200x1600");
    // Zero width and height must still give a result. The first 16 characters are exactly the
    // curtain entry with its comma, the same size as for resolution 3.
    EXPECT_EQ(BannerSystemManager::bannerResolutions(5, 0, 0).substr(0, 16), "curtain:768x400,");
}

} // namespace
