// The episode strip's pieces: the thumbnail place spins until its episode's thumbnail is there,
// then shows it covering the place, or the placeholder with the title; selection shows and hides.
#include <gtest/gtest.h>

#include <string>

#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "promo/CartoonsElements.h"
#include "promo/EpisodeListManager.h"
#include "promo/PromoFixture.h"

using namespace promotest;

namespace {

class CartoonsElements : public PromoTest {
protected:
    // Only the image id varies. The film address is filled in each time, so the cases differ by
    // their thumbnail alone.
    Episode* make(const std::string& imageId)
    {
        return Episode::createWithNode(parse("<e id=\"e\" number=\"3\" image_id=\"" + imageId +
                                             "\" url=\"http://v.test/3\"><text><en>Three</en></text></e>"),
                                       "");
    }
    // The place gets a fixed size of 120 by 120, on which the scale and position checks below
    // depend.
    EpisodeDownloadWaiter* waiter(Episode* episode)
    {
        EpisodeDownloadWaiter* w = EpisodeDownloadWaiter::create(episode);
        w->setSize(Vector{120, 120});
        return w;
    }
};

TEST_F(CartoonsElements, TheWaiterSpinsUntilTheThumbnailIsThereThenCoversItsPlace)
{
    Episode* episode = make("7");
    EpisodeDownloadWaiter* w = waiter(episode);
    // The waiter looks for the thumbnail in its update. With no file yet it keeps spinning, and
    // the spinner is its one child.
    w->update(0.1f);
    EXPECT_FALSE(w->done) << "not downloaded yet";
    EXPECT_TRUE(w->spinner->isEnabled());
    EXPECT_EQ(w->childrenCount(), 1);

    // The file is written where the episode expects its image, then checkValid accepts it, and the
    // next update picks it up. A picture of 84 by 64 has neither the size nor the shape of the
    // place.
    const std::string png = pngBytes(84, 64, dir.file("scratch.png"));
    ASSERT_TRUE(YNative::FileManager::write(YData::dataWithBytes(png.data(), static_cast<int>(png.size())),
                                            episode->getImagePath(), false));
    ASSERT_TRUE(episode->checkValid());
    w->update(0.1f);
    ASSERT_TRUE(w->done);
    EXPECT_FALSE(w->spinner->isEnabled());
    ASSERT_EQ(w->childrenCount(), 2);
    Image* image = dynamic_cast<Image*>(w->getChild(1));
    ASSERT_NE(image, nullptr);
    // Each axis is scaled by itself: 120 / 84 is about 1.43 and 120 / 64 is 1.875, so the picture
    // is stretched to cover the place.
    EXPECT_FLOAT_EQ(image->width * image->scaleX, 120);
    EXPECT_FLOAT_EQ(image->height * image->scaleY, 120);
    // The position centres the unscaled picture: (120 - 84) / 2 = 18 and (120 - 64) / 2 = 28.
    EXPECT_FLOAT_EQ(image->x, 18);
    EXPECT_FLOAT_EQ(image->y, 28);

    w->update(0.1f);
    EXPECT_EQ(w->childrenCount(), 2) << "the picture is added once";
}

TEST_F(CartoonsElements, WithoutAPictureThePlaceholderCarriesTheTitle)
{
    // No thumbnail at all, and a cached file that is no picture.
    for (const std::string imageId : {"", "8"}) {
        Episode* episode = make(imageId);
        if (!imageId.empty()) {
            // Downloaded whole, then damaged in the cache.
            const std::string png = pngBytes(84, 64, dir.file("scratch.png"));
            ASSERT_TRUE(YNative::FileManager::write(
                YData::dataWithBytes(png.data(), static_cast<int>(png.size())), episode->getImagePath(), false));
            // Validity is confirmed while the file is still whole. The junk written afterwards is
            // met when the picture is loaded, so the waiter has to cope with an episode already
            // found valid.
            ASSERT_TRUE(episode->checkValid());
            ASSERT_TRUE(
                YNative::FileManager::write(YData::dataWithBytes("junk", 4), episode->getImagePath(), false));
        }
        EpisodeDownloadWaiter* w = waiter(episode);
        w->update(0.1f);
        ASSERT_TRUE(w->done) << imageId;
        // The spinner stays as child 0 and the placeholder comes after it, the same place the
        // picture takes. The waiter counts as done either way, so it does not spin forever.
        ASSERT_EQ(w->childrenCount(), 2) << imageId;
        BaseElement* placeholder = w->getChild(1);
        ASSERT_EQ(placeholder->childrenCount(), 1) << imageId;
        Text* title = dynamic_cast<Text*>(placeholder->getChild(0));
        ASSERT_NE(title, nullptr) << imageId;
        EXPECT_FLOAT_EQ(title->scaleX, 0.75f);
    }
}

TEST_F(CartoonsElements, SelectionShowsOnlyOnTheSelectedButton)
{
    BaseElement* content = BaseElement::create();
    BaseElement* mark = BaseElement::create();
    content->addChild(mark);
    SelectableAnimatedButton* button = SelectableAnimatedButton::allocAndAutorelease();
    button->initWithID(1003);
    // The mark is attached by hand, and the button switches it through this pointer.
    button->selection = mark;
    button->onSelectChanged(true);
    EXPECT_TRUE(mark->isEnabled());
    button->onSelectChanged(false);
    EXPECT_FALSE(mark->isEnabled());
    SelectableAnimatedButton::allocAndAutorelease()->onSelectChanged(true); // no selection: nothing
}

} // namespace
