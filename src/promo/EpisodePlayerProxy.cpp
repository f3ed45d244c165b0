#include "promo/EpisodePlayerProxy.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "framework/MD5Strings.h"
#include "framework/YString.h"
#include "framework/media/MoviePlayer.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "platform/host/Trace.h"
#include "platform/net/AnswerQueue.h"
#include "platform/system/LinkOpener.h"
#include "progress/Loader.h"
#include "promo/EpisodeListManager.h"
#include "promo/FeedReplies.h"
#include "resources/Catalogue.h"

using YNative::Threads::MutexLock;

namespace {

// No limit on the whole transfer: the speed floor gives up on a stalled one.
constexpr long kWholeTransferMs = 24L * 3600 * 1000;

void pageLine(int episode, const std::string& what)
{
    platform::trace::line("video page episode=" + std::to_string(episode) + " " + what);
}

bool isFilledFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// An MP4 opens with its "ftyp" box: a page, a playlist or anything else does not.
bool startsWithFtyp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {0};
    return in.read(head, sizeof head) && std::string(head + 4, 4) == "ftyp";
}

// The page's own view: black with the loading text until the film covers it, and the taps that
// fall on it.
class PageView : public BaseElement {
public:
    Y_OBJECT_ALLOC(PageView)

    static PageView* create(EpisodePlayerProxy* owner, const Rectangle& area)
    {
        PageView* view = alloc();
        view->init();
        view->owner = owner;
        view->autorelease();
        view->anchor = view->parentAnchor = LEFT | TOP;
        view->setPos(Vector{area.x, area.y});
        view->setSize(Vector{area.w, area.h});
        RectangleElement* black = RectangleElement::create();
        black->solid = true;
        black->color = RGBAColor{0, 0, 0, 1};
        // Without a parent anchor the backdrop would sit at the screen's corner, not on the page.
        black->anchor = black->parentAnchor = LEFT | TOP;
        black->setSize(Vector{area.w, area.h});
        view->addChild(black);
        Text* text = Text::createWithFontandString(RES_ID_SMALL_FONT, YString::createWithAscii("Loading video...", -1));
        text->anchor = text->parentAnchor = CENTER;
        view->addChild(text);
        view->setTouchMode(YTOUCH_TOUCHABLE, true);
        return view;
    }

    bool processTouchDown(float x, float y, int touchIndex) override
    {
        return touchIndex < 1 && owner && owner->tap(x, y);
    }

    EpisodePlayerProxy* owner = nullptr;
};

} // namespace

// One shown page: the film's download, its player, and what the delegate has been told.
class EpisodePlayerProxy::Page : public MoviePlayerListener, public std::enable_shared_from_this<Page> {
public:
    enum class State { Loading, Paused, Playing, Rewinding, Gone };

    Page(EpisodePlayerProxy* owner, Episode* episode, const Rectangle& area)
        : owner(owner), episode(episode), value(episode->getNumber() - 1), area(area)
    {
        episode->retain();
        view = PageView::create(owner, area);
        view->retain();
    }

    ~Page() override
    {
        close();
        if (view) {
            if (view->parent)
                view->parent->removeChild(view);
            view->release();
        }
        episode->release();
    }

    // Starts the page; false when it failed at once (`reason` says why).
    bool start(std::string& reason)
    {
        pageLine(value, "loading");
        const EpisodeFilm source = episode->filmSource();
        if (source.kind == EpisodeFilm::REFUSED) {
            reason = "address";
            return false;
        }
        film = source.path;
        downloaded = source.kind == EpisodeFilm::WEB;
        // The game's own films are stored on their side, as the full-screen player shows them.
        turned = source.kind == EpisodeFilm::BUNDLE;
        if (downloaded && !isFilledFile(film))
            return download(reason);
        return open(reason);
    }

    void close()
    {
        state = State::Gone;
        if (transfer) {
            platform::net::answerQueue().cancel(transfer);
            transfer = 0;
            std::remove(temporary.c_str());
        }
        for (std::shared_ptr<MoviePlayer>* p : {&player, &rewound}) {
            if (*p) {
                (*p)->setListener(nullptr);
                (*p)->removeView();
                (*p)->stop();
                p->reset();
            }
        }
    }

    bool tap()
    {
        // The film player may have been paused behind our back (the application went away).
        if (state == State::Playing && player->playbackState() != MoviePlayer::PlaybackState::Playing)
            state = State::Paused;
        if (state == State::Paused) {
            player->play();
            state = State::Playing;
            pageLine(value, "playing");
            owner->tell([this](EpisodePlayerDelegate* d) { d->onVideoStarted(value); });
        } else if (state == State::Playing) {
            player->pause();
            state = State::Paused;
            pageLine(value, "paused");
        }
        return true;
    }

    void moviePlayerLoadStateChanged(MoviePlayer* sender) override
    {
        std::shared_ptr<Page> self = shared_from_this();
        if (rewound && sender == rewound.get()) {
            // The film from its start again: its first picture takes the old one's place.
            player->setListener(nullptr);
            player->removeView();
            player->stop();
            player = std::move(rewound);
            player->setViewRectangle(area, turned);
            player->addView();
            state = State::Paused;
            return;
        }
        if (sender != player.get() || state != State::Loading)
            return;
        state = State::Paused;
        player->setViewRectangle(area, turned);
        player->addView();
        pageLine(value, "loaded");
        owner->tell([this](EpisodePlayerDelegate* d) {
            d->onThumbnailLoaded();
            d->onVideoWatched(value);
        });
    }

    void moviePlayBackDidFinish(MoviePlayer* sender) override
    {
        std::shared_ptr<Page> self = shared_from_this();
        if (state == State::Gone)
            return;
        if (state == State::Loading || (rewound && sender == rewound.get())) {
            // The reader refused the film.
            owner->fail(self, "unreadable");
            return;
        }
        if (sender != player.get())
            return;
        pageLine(value, "ended");
        state = State::Rewinding;
        owner->tell([this](EpisodePlayerDelegate* d) { d->onVideoEnded(value); });
        if (state != State::Rewinding)
            return; // hidden by the delegate
        std::string reason;
        rewound = makePlayer(reason);
        if (!rewound)
            owner->fail(self, reason);
    }

    void movieFadeDidStop(MoviePlayer*) override {}
    void movieOverlayTouched() override {}

    // The failure's cleaning: a film that cannot be had or played is not kept.
    void forget()
    {
        close();
        if (downloaded && !film.empty())
            std::remove(film.c_str());
    }

    EpisodePlayerProxy* owner;
    Episode* episode; // retained
    int value;
    Rectangle area;
    PageView* view = nullptr; // retained
    State state = State::Loading;

private:
    bool download(std::string& reason)
    {
        static unsigned downloads = 0;
        temporary = film + "." + std::to_string(++downloads) + ".part";
        platform::net::HttpRequest request;
        request.url = episode->urlText();
        request.method = "GET";
        request.timeoutMs = kWholeTransferMs;
        request.connectTimeoutMs = kConnectTimeoutMs;
        request.maxRedirects = Loader::kMaxRedirects;
        request.maxBodyBytes = owner->filmMaxBytes;
        request.bodyFile = temporary;
        request.lowSpeedBytes = kLowSpeedBytesPerSecond;
        request.lowSpeedSeconds = owner->lowSpeedSeconds;
        std::weak_ptr<Page> weak = shared_from_this();
        transfer = platform::net::answerQueue().send(request, [weak](const platform::net::HttpResponse& response) {
            if (std::shared_ptr<Page> page = weak.lock())
                page->transferEnded(response);
        });
        if (!transfer) {
            reason = "network";
            return false;
        }
        return true;
    }

    void transferEnded(const platform::net::HttpResponse& response)
    {
        transfer = 0;
        std::shared_ptr<Page> self = shared_from_this();
        std::string reason;
        const std::string type = feedreplies::mediaType(response.contentType);
        if (!response.ok)
            reason = response.tooLarge ? "too-large" : response.timedOut ? "timeout" : "network";
        else if (response.status != 200)
            reason = "status=" + std::to_string(response.status);
        else if (!type.empty() && type != "video/mp4" && type != "application/octet-stream")
            reason = "type=" + feedreplies::oneWord(type);
        else if (!startsWithFtyp(temporary))
            reason = "not-mp4";
        else if (std::rename(temporary.c_str(), film.c_str()) != 0)
            reason = "write";
        std::remove(temporary.c_str());
        if (reason.empty() && open(reason))
            return;
        owner->fail(self, reason);
    }

    bool open(std::string& reason)
    {
        player = makePlayer(reason);
        return player != nullptr;
    }

    std::shared_ptr<MoviePlayer> makePlayer(std::string& reason)
    {
        MovieHost* host = MovieHost::shared();
        std::shared_ptr<MoviePlayer> made = host ? host->createPlayer(film, false) : nullptr;
        if (!made) {
            reason = host ? "unreadable" : "no-player";
            return nullptr;
        }
        made->setListener(this);
        made->prepareToPlay();
        return made;
    }

    std::string film;
    bool downloaded = false;
    bool turned = false;
    std::string temporary;
    platform::net::AnswerQueue::Id transfer = 0;
    std::shared_ptr<MoviePlayer> player;
    std::shared_ptr<MoviePlayer> rewound; // the same film from its start, after an end
};

EpisodePlayerProxy* EpisodePlayerProxy::shared()
{
    static EpisodePlayerProxy* proxy = new EpisodePlayerProxy();
    return proxy;
}

EpisodePlayerProxy::EpisodePlayerProxy() = default;

EpisodePlayerProxy::~EpisodePlayerProxy()
{
    hideThumbnail();
}

void EpisodePlayerProxy::showThumbnail(Episode* episode, const Rectangle& rectangle)
{
    // One page at a time, even for a caller that forgot to hide the last.
    hideThumbnail();
    if (!episode)
        return;
    // Films of that service only play in the browser: the link opener gets the address (web
    // addresses only) and the page stays away.
    if (episode->urlText().find("youku") != std::string::npos && platform::system::isWebAddress(episode->urlText())) {
        episode->play();
        return;
    }
    page = std::make_shared<Page>(this, episode, rectangle);
    std::string reason;
    if (!page->start(reason))
        fail(page, reason);
}

void EpisodePlayerProxy::hideThumbnail()
{
    if (!page)
        return;
    std::shared_ptr<Page> gone = std::move(page);
    gone->close();
}

bool EpisodePlayerProxy::isShown() const
{
    return page != nullptr;
}

BaseElement* EpisodePlayerProxy::getView()
{
    return page ? page->view : nullptr;
}

void EpisodePlayerProxy::setDelegate(EpisodePlayerDelegate* d)
{
    MutexLock hold(mutex);
    delegate = d;
}

EpisodePlayerDelegate* EpisodePlayerProxy::getDelegate()
{
    MutexLock hold(mutex);
    return delegate;
}

bool EpisodePlayerProxy::tap(float x, float y)
{
    if (!page)
        return false;
    const Rectangle& r = page->area;
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h)
        return false;
    std::shared_ptr<Page> held = page;
    return held->tap();
}

std::string EpisodePlayerProxy::filmPath(const std::string& address)
{
    YString* md5 = getMD5Str(YString::createFromStdString(address));
    return EpisodeListManager::getEpisodeListStorageDir() + Episode::filmPrefix() + (md5 ? md5->asUtf8() : "") +
           ".mp4";
}

void EpisodePlayerProxy::tell(const std::function<void(EpisodePlayerDelegate*)>& call)
{
    MutexLock hold(mutex);
    if (delegate)
        call(delegate);
}

void EpisodePlayerProxy::fail(std::shared_ptr<Page> failed, const std::string& reason)
{
    pageLine(failed->value, "failed " + reason);
    failed->forget();
    if (failed != page)
        return;
    tell([](EpisodePlayerDelegate* d) { d->onThumbnailFailed(); });
    // After the mutex is let go: the page goes as a failed page load took its web view away.
    if (failed == page)
        hideThumbnail();
}
