#pragma once
// The sponsorship's gameplay art as the level elements see it: the candy and its pieces drawn from
// the active sponsor's pictures. The promotion library installs its sponsorship here; until it
// does, getInstance throws std::logic_error, and while no sponsorship is active so do the
// installed art's calls. The level elements ask activeOrNull instead and fall back to the game's
// own art. Main thread only.
#include <stdexcept>

class Texture2D;
class YString;

class SponsorshipArt {
public:
    virtual ~SponsorshipArt() = default;

    // Whether the active sponsorship's download held the gameplay pictures.
    virtual bool hasGameplayImages() = 0;
    // The texture made from the sponsorship picture of that name; null when it has none.
    virtual Texture2D* getTexture(YString* name) = 0;

    // Whether a sponsorship is active, so that the calls above do not throw. The installed art
    // that cannot tell answers yes and lets the calls say.
    virtual bool hasActiveSponsorship() { return true; }

    // The installed sponsorship; std::logic_error when none is.
    static SponsorshipArt* getInstance();
    // The installed art while a sponsorship is active, else null: for the level's candy and
    // pieces, asked at every candy eaten, where a thrown and caught error costs more than the rest.
    static SponsorshipArt* activeOrNull();
    // Null uninstalls. Not owned.
    static void setInstance(SponsorshipArt* art);

    // The picture names, in order: "candy_top.png", "candy_main.png", "candy_bottom.png",
    // "piece_01.png" to "piece_05.png".
    static constexpr int IMAGES_COUNT = 8;
    static YString* const images[IMAGES_COUNT];
};
