// The game's map picker: every map listed when it is shown, the developers' step to the next map of
// that list, and the won level's next map still the loader's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "game/MapPickerElement.h"
#include "graphics/text/Text.h"
#include "screens/MapPickerController.h"
#include "support/LevelFixture.h"
#include "support/MapLoaderDoubles.h"
#include "support/YStrings.h"

namespace {

using testsupport::MemoryMapLoader;

using testsupport::str;

std::string text(YString* s)
{
    return s ? s->asUtf8() : "(null)";
}

class MapPickerControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        loader = MemoryMapLoader::make(&delegate);
        // The list of all maps in another order than the pack's, so the two ways apart show.
        loader->sortedMaps = "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack></maps>";
        loader->allMaps = "<maps><map short=\"x.xml\"/><map short=\"0_02.xml\"/><map/><map short=\"0_01.xml\"/></maps>";
        for (const char* name : {"0_01.xml", "0_02.xml", "x.xml", "elsewhere.xml"})
            loader->maps.push_back({name, "<level/>"});
        picker = MapPickerController::alloc();
        picker->initWithParentAndLoaderAndFont(nullptr, loader, 353);
    }
    void TearDown() override
    {
        picker->release();
        loader->release();
    }

    void show()
    {
        // Labels of a font that is not loaded draw nothing, and say so.
        testing::internal::CaptureStderr();
        picker->activate();
        testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < picker->buttons->count(); i++)
            out.push_back(text(picker->buttons->objectAtIndex(i)->mapName));
        return out;
    }

    testsupport::SaveDataScope save;
    testsupport::RecordingMapDelegate delegate;
    MemoryMapLoader* loader = nullptr;
    MapPickerController* picker = nullptr;
};

TEST_F(MapPickerControllerTest, ShowingItListsEveryMapOnceAndShowsItsView)
{
    EXPECT_TRUE(rows().empty()) << "nothing is read before it is shown";
    show();
    const std::vector<std::string> all = {"x.xml", "0_02.xml", "0_01.xml"};
    EXPECT_EQ(all, rows());
    EXPECT_EQ(MapPickerController::VIEW_PICKER, picker->activeViewID);
    show();
    EXPECT_EQ(all, rows()) << "shown again: the list is read anew, not added to";
    EXPECT_EQ(3, picker->listContainer->childrenCount());
    EXPECT_TRUE(delegate.reports.empty()) << "showing loads no map";
}

TEST_F(MapPickerControllerTest, NextMapDebugStepsThroughTheListWithoutWrapping)
{
    show();
    struct Case {
        const char* current;
        const char* next; // null: nothing loads
    };
    const Case cases[] = {
        {"x.xml", "0_02.xml"},
        {"0_02.xml", "0_01.xml"},
        {"0_01.xml", nullptr},      // the last of the list
        {"elsewhere.xml", nullptr}, // not in the list
    };
    for (const Case& c : cases) {
        loader->loadMap(str(c.current));
        const size_t before = delegate.reports.size();
        picker->loadNextMapDebug();
        if (c.next) {
            ASSERT_EQ(before + 1, delegate.reports.size()) << c.current;
            EXPECT_EQ(c.next, delegate.reports.back().name);
            EXPECT_EQ(c.next, text(loader->getCurrentFileName()));
            EXPECT_EQ(c.next, text(picker->titleText->getString()));
            EXPECT_TRUE(loader->isManualMode()) << "a picked map is not the player's progress";
        } else {
            EXPECT_EQ(before, delegate.reports.size()) << c.current;
            EXPECT_EQ(c.current, text(loader->getCurrentFileName())) << "the game stays on its map";
            EXPECT_EQ(c.current, text(picker->titleText->getString())) << "the title shows the current map";
        }
    }
}

TEST_F(MapPickerControllerTest, AWonLevelsNextMapIsThePacksNotTheLists)
{
    show();
    loader->loadMap(0, 0);
    // 0_01.xml is the list's last map, yet the pack goes on.
    picker->loadNextMap();
    ASSERT_EQ(2u, delegate.reports.size());
    EXPECT_EQ("0_02.xml", delegate.reports.back().name);
    EXPECT_EQ(1, loader->getCurrentLevel());
    EXPECT_FALSE(loader->isManualMode());
}

TEST(MapPickerControllerAlone, WithoutAViewOrALoaderNothingHappens)
{
    testsupport::SaveDataScope save;
    MapPickerController* picker = MapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(nullptr, nullptr, 353);
    picker->loadNextMapDebug();
    EXPECT_EQ(0, picker->buttons->count());
    picker->release();

    // A list never shown: the developers' step finds nothing to step to.
    testsupport::RecordingMapDelegate delegate;
    MemoryMapLoader* loader = MemoryMapLoader::make(&delegate);
    loader->allMaps = "<maps><map short=\"a.xml\"/><map short=\"b.xml\"/></maps>";
    loader->maps = {{"a.xml", "<a/>"}, {"b.xml", "<b/>"}};
    picker = MapPickerController::alloc();
    picker->initWithParentAndLoaderAndFont(nullptr, loader, 353);
    loader->loadMap(str("a.xml"));
    picker->loadNextMapDebug();
    EXPECT_EQ(1u, delegate.reports.size());
    picker->release();
    loader->release();
}

} // namespace
