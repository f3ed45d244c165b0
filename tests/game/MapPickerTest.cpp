// The map picker: the next level and the restart through it, rows that select and the one command
// that loads, and the last picked map found again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "game/MapPickerElement.h"
#include "game/YMapPickerController.h"
#include "graphics/app/View.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "support/LevelFixture.h"
#include "support/MapLoaderDoubles.h"
#include "support/YStrings.h"

namespace {

using testsupport::MemoryMapLoader;

using testsupport::str;

// A null string becomes "(null)", so a missing name fails a comparison readably instead of being
// dereferenced.
std::string text(YString* s)
{
    return s ? s->asUtf8() : "(null)";
}

class MapPickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        loader = MemoryMapLoader::make(&delegate);
        // Pack 100 has a level without a name between two named ones, to be left out of the rows.
        // Pack 0 serves the tests that go through the loader by pack and level.
        loader->sortedMaps = "<maps><pack id=\"0\"><level short=\"0_01.xml\"/><level short=\"0_02.xml\"/></pack>"
                             "<pack id=\"100\"><level short=\"a.xml\"/><level/><level short=\"b.xml\"/>"
                             "<level short=\"c.xml\"/></pack></maps>";
        loader->allMaps = "<maps><map short=\"c.xml\"/><map short=\"0_01.xml\"/></maps>";
        // elsewhere.xml can be loaded but stands in neither list, which gives the tests a current
        // map without a row.
        for (const char* name : {"0_01.xml", "0_02.xml", "a.xml", "b.xml", "c.xml", "elsewhere.xml"})
            loader->maps.push_back({name, "<level/>"});
        picker = YMapPickerController::alloc();
        picker->initWithParentAndLoaderAndFont(nullptr, loader, 353);
        // Labels of a font that is not loaded draw nothing, and say so.
        testing::internal::CaptureStderr();
        picker->onButtonPressed(YMapPickerController::BUTTON_PACK_100);
        // The text is thrown away, but the capture has to be ended: googletest allows one stderr
        // capture at a time, and the tests start their own.
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        // The picker goes first, as it was given the loader to work with.
        picker->release();
        loader->release();
    }

    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < picker->buttons->count(); i++)
            out.push_back(text(picker->buttons->objectAtIndex(i)->mapName));
        return out;
    }

    // Declared first, so it is set up before the other members and torn down after them. The tests
    // below store the last picked map in the preferences.
    testsupport::SaveDataScope save;
    testsupport::RecordingMapDelegate delegate;
    MemoryMapLoader* loader = nullptr;
    YMapPickerController* picker = nullptr;
};

TEST_F(MapPickerTest, ListsTheDevelopersMapsOneRowEachLeavingOutEntriesWithoutAName)
{
    EXPECT_EQ((std::vector<std::string>{"a.xml", "b.xml", "c.xml"}), rows());
    for (int i = 0; i < picker->buttons->count(); i++) {
        MapPickerElement* row = picker->buttons->objectAtIndex(i);
        // Ids count the rows shown, not the entries in the XML: c.xml is the fourth entry of the
        // pack but has id 2, as the nameless one takes no number.
        EXPECT_EQ(i, row->buttonID);
        EXPECT_FLOAT_EQ(i * row->height, row->y) << "rows stand one under another";
    }
    EXPECT_FLOAT_EQ(3 * picker->buttons->objectAtIndex(0)->height, picker->listContainer->height);

    testing::internal::CaptureStderr();
    picker->onButtonPressed(YMapPickerController::BUTTON_ALL);
    testing::internal::GetCapturedStderr();
    // The rows keep the order of the list, c.xml before 0_01.xml, and are not sorted by name.
    EXPECT_EQ((std::vector<std::string>{"c.xml", "0_01.xml"}), rows());
    EXPECT_EQ(2, picker->listContainer->childrenCount()) << "the old rows are gone";
}

TEST_F(MapPickerTest, ARowSelectsOnlyTheLoadCommandLoadsAndCloses)
{
    // Rows and commands come in through the same method. A small id is a row index, so 1 is b.xml,
    // and an index past the last row changes nothing.
    picker->onButtonPressed(1);
    EXPECT_EQ("b.xml", text(picker->getSelection()));
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_FALSE(loader->isManualMode());
    picker->onButtonPressed(99);
    EXPECT_EQ("b.xml", text(picker->getSelection())) << "no such row";

    picker->onButtonPressed(YMapPickerController::BUTTON_LOAD);
    ASSERT_EQ(1u, delegate.reports.size());
    EXPECT_EQ("b.xml", delegate.reports[0].name);
    EXPECT_TRUE(loader->isManualMode());
    EXPECT_EQ("b.xml", text(prefs->getStringForKey(YMapPickerController::LAST_LOADED_MAP)));
}

TEST_F(MapPickerTest, TheNextLevelInNormalModeIsTheLoaders)
{
    loader->loadMap(0, 0);
    // In normal mode the step is taken in the loader's pack 0, although the rows on show are those
    // of pack 100. With the first load and the reload, that makes three reports.
    picker->loadNextMap();
    EXPECT_EQ("0_02.xml", delegate.reports.back().name);
    EXPECT_EQ(1, loader->getCurrentLevel());
    picker->reloadMap();
    EXPECT_EQ("0_02.xml", delegate.reports.back().name);
    EXPECT_EQ(3u, delegate.reports.size());
}

TEST_F(MapPickerTest, TheNextLevelInManualModeIsTheNextRowWithoutWrapping)
{
    struct Case {
        const char* current;
        const char* next; // null: nothing loads
    };
    // The next map is looked up from the current name's place in the rows. c.xml is the last row
    // and elsewhere.xml has none, so neither has a successor.
    const Case cases[] = {{"a.xml", "b.xml"}, {"b.xml", "c.xml"}, {"c.xml", nullptr}, {"elsewhere.xml", nullptr}};
    for (const Case& c : cases) {
        picker->loadMap(str(c.current));
        // Taken after loadMap(), whose own report must not be counted as the next map's.
        const size_t before = delegate.reports.size();
        picker->loadNextMap();
        if (c.next) {
            ASSERT_EQ(before + 1, delegate.reports.size()) << c.current;
            EXPECT_EQ(c.next, delegate.reports.back().name);
            EXPECT_EQ(c.next, text(picker->getSelection()));
        } else {
            EXPECT_EQ(before, delegate.reports.size()) << c.current;
            EXPECT_EQ(c.current, text(picker->getSelection())) << "the title shows the current map";
        }
    }
    // A failed load leaves no current name: nothing to go on from.
    loader->loadMap(9, 9);
    // Taken after the failed load, so that only what loadNextMap() does is measured.
    const size_t before = delegate.reports.size();
    picker->loadNextMap();
    EXPECT_EQ(before, delegate.reports.size());
}

TEST_F(MapPickerTest, TheCurrentCommandFindsTheLastPickedMapInTheList)
{
    // Loaded through the loader, not the picker, so no last picked map is stored. The name becomes
    // the selection even though it is not among the rows of pack 100.
    loader->loadMap(str("0_01.xml"));
    picker->onButtonPressed(YMapPickerController::BUTTON_CURRENT);
    EXPECT_EQ("0_01.xml", text(picker->getSelection())) << "nothing stored: the current file";

    // The value comes first and the key second. The stored name has no row, so the command falls
    // back to the current file.
    prefs->setStringForKey(str("elsewhere.xml"), YMapPickerController::LAST_LOADED_MAP, false);
    picker->onButtonPressed(YMapPickerController::BUTTON_CURRENT);
    EXPECT_EQ("0_01.xml", text(picker->getSelection())) << "a stored name not in the list";

    prefs->setStringForKey(str("c.xml"), YMapPickerController::LAST_LOADED_MAP, false);
    picker->onButtonPressed(YMapPickerController::BUTTON_CURRENT);
    EXPECT_EQ("c.xml", text(picker->getSelection()));
    // Finding the row also scrolls the list to it: c.xml is the third row, two row heights down.
    EXPECT_EQ(picker->buttons->objectAtIndex(2)->y, picker->scrollContainer->getScroll().y);
}

TEST_F(MapPickerTest, ItsViewHasTheTitleTheListAndTheFourCommands)
{
    View* view = picker->getView(YMapPickerController::VIEW_PICKER);
    ASSERT_NE(nullptr, view);
    std::vector<int> commands;
    for (int i = 0; i < view->childrenCount(); i++)
        if (Button* b = dynamic_cast<Button*>(view->getChild(i)))
            commands.push_back(b->buttonID);
    // The command ids start at 2048, far above the row indices of these lists, so the two do not
    // collide.
    EXPECT_EQ((std::vector<int>{2048, 2049, 2050, 2051}), commands);
    picker->onButtonPressed(0);
    EXPECT_EQ("a.xml", text(picker->titleText->getString())) << "the title shows the selection";
}

TEST(MapPicker, WorksWithoutAView)
{
    testsupport::RecordingMapDelegate delegate;
    MemoryMapLoader* loader = MemoryMapLoader::make(&delegate);
    loader->sortedMaps = "<maps><pack id=\"0\"><level short=\"x.xml\"/><level short=\"y.xml\"/></pack></maps>";
    loader->maps = {{"x.xml", "<x/>"}, {"y.xml", "<y/>"}};
    YMapPickerController* picker = YMapPickerController::alloc();
    // Neither a view nor a list is asked for here, so titleText stays null, and the loading calls
    // below have to cope with that.
    picker->initWithParentAndLoaderAndFont(nullptr, loader, 353);
    loader->loadMap(0, 0);
    picker->loadNextMap();
    picker->reloadMap();
    EXPECT_EQ(nullptr, picker->titleText);
    // The reports are x, y, and y again from the reload. The root element's name tells which map
    // was parsed.
    ASSERT_EQ(3u, delegate.reports.size());
    EXPECT_EQ("y", delegate.reports[2].root);
    picker->release();
    loader->release();
}

} // namespace
