/*
 * Turns feed elements into banner records and keeps, per picture id, a verdict on whether the
 * stored file is a usable banner picture. A system rebuilds its list by filtering the root's
 * children by tag name, type and location, and each match fills one record. Verdicts live in a
 * table shared by all threads under one mutex; they are set at once or by a worker task, and
 * readers wait on a condition variable while one is pending. A validity check therefore needs only
 * the table and a file-existence test, while loading a texture examines the bytes again.
 */
#include "promo/BaseBanner.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/ApplicationSettings.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/FileManager.h"
#include "framework/native/ImageChecker.h"
#include "framework/native/Threads.h"
#include "framework/YData.h"
#include "graphics/app/Application.h"
#include "graphics/element/Image.h"
#include "graphics/texture/FileTexture2D.h"
#include "graphics/texture/Texture2D.h"

// Indexed by the enum values from the header, so the order must follow them: typeStrings[2]
// belongs to BANNER_SYSTEM_MORE_GAMES.
const char* const typeStrings[4] = {"curtain", "interstitial", "more_games", "sponsorship"};
const char* const locationStrings[5] = {"main_menu", "pause_menu", "after_load", "between_levels", ""};

namespace {

// An id with no entry in the table reads as no picture; only PENDING makes a reader wait.
enum Verdict { NOT_A_PICTURE, PICTURE, PENDING };

std::mutex verdictMutex;
std::condition_variable verdictGiven;
// Callers must hold verdictMutex for as long as they use the returned table or an iterator into
// it.
std::map<int, Verdict>& verdicts()
{
    static std::map<int, Verdict> table;
    return table;
}
// The judgement each pending verdict waits for: one that comes back after the picture was judged
// again, or forgotten, must not overwrite the newer verdict.
std::map<int, unsigned>& pendingTickets()
{
    static std::map<int, unsigned> table;
    return table;
}
// Guarded by verdictMutex like the two tables. It is raised before use, so the first ticket given
// out is 1.
unsigned lastTicket = 0;

struct Judgement {
    int imageId;
    std::string path; // taken on the main thread: the caches folder is asked there only
    unsigned ticket;
};

// Touches no shared table, so it can run without the mutex. A missing, unreadable or empty file
// counts as no picture.
bool isBannerPicture(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!YNative::FileManager::readWholeFile(path, bytes) || bytes.empty())
        return false;
    YData* data = YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
    return YNative::ImageChecker::isImage(data, YNative::ImageChecker::IMAGE_USE_BANNER);
}

// Worker side of judgeImageFileLater. It owns the Judgement passed as arg, and reads and checks
// the file before taking the mutex, so other threads can use the table meanwhile.
void* judgeTask(void* arg)
{
    YNative::Threads::YThread guard;
    std::unique_ptr<Judgement> judgement(static_cast<Judgement*>(arg));
    const bool picture = isBannerPicture(judgement->path);
    {
        std::lock_guard<std::mutex> lock(verdictMutex);
        auto ticket = pendingTickets().find(judgement->imageId);
        // Nobody needs waking on this path: whoever replaced or removed the ticket also changed
        // the verdict, and that newer state is the one readers must see.
        if (ticket == pendingTickets().end() || ticket->second != judgement->ticket)
            return nullptr;
        pendingTickets().erase(ticket);
        verdicts()[judgement->imageId] = picture ? PICTURE : NOT_A_PICTURE;
    }
    verdictGiven.notify_all();
    return nullptr;
}

} // namespace

// Accepts an optional sign and digits between blanks, and nothing else: " -42 " gives -42, while
// "12px", "+" and "4 2" give 0. A caller cannot tell a real 0 from a bad value.
int feedInteger(YString* text)
{
    const std::string t = utf8Of(text);
    size_t begin = t.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return 0;
    size_t end = t.find_last_not_of(" \t\r\n") + 1;
    const std::string body = t.substr(begin, end - begin);
    size_t digits = (body[0] == '-' || body[0] == '+') ? 1 : 0;
    if (digits == body.size())
        return 0;
    for (size_t i = digits; i < body.size(); ++i)
        if (body[i] < '0' || body[i] > '9')
            return 0;
    errno = 0;
    const long long value = std::strtoll(body.c_str(), nullptr, 10);
    // strtoll reports only what overflows a long long, so the int range needs its own test:
    // 3000000000 parses without an error and still gives 0.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}

void BaseBanner::dealloc()
{
    releaseAndClear(url);
    texts.clear();
    YObject::dealloc();
}

// May release the object and return null, so callers must go on with the returned pointer and not
// the one they called it on.
BaseBanner* BaseBanner::initWithNode(XMLNode* node)
{
    XMLNode* link = node ? node->findChildWithTagNameRecursively(ascii("url"), false) : nullptr;
    if (!link) {
        release();
        return nullptr;
    }
    // File names and image addresses are made from these integers only, never from feed text.
    id = feedInteger(node->stringAttr(ascii("id")));
    imageId = feedInteger(node->stringAttr(ascii("image_id")));
    weight = feedInteger(node->stringAttr(ascii("weight")));
    if (weight < 0)
        weight = 0;
    retainInto(url, link->text ? link->text : ascii(""));
    // Each child's tag name is the language key and its text the value; when a language appears
    // twice, the later one wins.
    if (XMLNode* text = node->findChildWithTagNameRecursively(ascii("text"), false)) {
        YArray<XMLNode>* children = text->children();
        for (int i = 0; children && i < children->count(); ++i) {
            XMLNode* child = children->objectAtIndex(i);
            if (child && child->name)
                texts[child->name->asUtf8()] = utf8Of(child->text);
        }
    }
    return this;
}

std::string BaseBanner::getStorageDir()
{
    // The caches root ends with "/" already.
    return utf8Of(YNative::ApplicationFunctionality::_getInternalRoot());
}

std::string BaseBanner::getImagePath(int imageId)
{
    return getStorageDir() + "bannerimage_" + std::to_string(imageId);
}

bool BaseBanner::checkValid()
{
    // The verdict alone is not enough, since the file may have been deleted after it was given.
    // This can block while a worker is still judging the picture.
    valid = imageVerdict(imageId) && YNative::FileManager::pathExists(getImagePath());
    return valid;
}

Image* BaseBanner::getImage(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!YNative::FileManager::readWholeFile(path, bytes) || bytes.empty())
        return nullptr;
    YData* data = YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
    // Checked on the bytes just read, not through the verdict table, because the path may be one
    // that has no verdict.
    if (!YNative::ImageChecker::isImage(data, YNative::ImageChecker::IMAGE_USE_BANNER))
        return nullptr;
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(0));
    FileTexture2D* texture = FileTexture2D::alloc();
    Texture2D* made = texture->initWithBytesAndPath(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()),
                                                    YString::createFromStdString(path), false);
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(0));
    if (!made) {
        return nullptr;
    }
    Image* image = Image::create(made);
    made->release();
    return image;
}

// The pointer leads into texts, so it holds only while the banner lives and that entry stays. Null
// means neither the language nor "en" is present.
const std::string* BaseBanner::textFor(const std::string& language) const
{
    auto found = texts.find(language);
    if (found == texts.end())
        found = texts.find("en");
    return found == texts.end() ? nullptr : &found->second;
}

YString* BaseBanner::getString() const
{
    ApplicationSettings* settings = Application::sharedAppSettings();
    YString* interface = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
    const std::string* text = textFor(utf8Of(interface));
    return text ? YString::createFromStdString(*text) : nullptr;
}

// Dropping the ticket makes this verdict final over a worker still running: its result finds no
// ticket and is thrown away.
void BaseBanner::setImageVerdict(int imageId, bool isPicture)
{
    {
        std::lock_guard<std::mutex> lock(verdictMutex);
        verdicts()[imageId] = isPicture ? PICTURE : NOT_A_PICTURE;
        pendingTickets().erase(imageId);
    }
    verdictGiven.notify_all();
}

// A reader waiting on this id wakes, finds no entry and gets false, so forgetting never leaves it
// stuck.
void BaseBanner::forgetImageVerdict(int imageId)
{
    {
        std::lock_guard<std::mutex> lock(verdictMutex);
        verdicts().erase(imageId);
        pendingTickets().erase(imageId);
    }
    verdictGiven.notify_all();
}

void BaseBanner::forgetImageVerdicts()
{
    {
        std::lock_guard<std::mutex> lock(verdictMutex);
        verdicts().clear();
        pendingTickets().clear();
    }
    verdictGiven.notify_all();
}

bool BaseBanner::imageVerdict(int imageId)
{
    std::unique_lock<std::mutex> lock(verdictMutex);
    auto found = verdicts().find(imageId);
    // The loop is needed because a wake-up may concern another picture or be spurious. The entry
    // is looked up again each time, since it may have been erased during the wait and the old
    // iterator would be invalid.
    while (found != verdicts().end() && found->second == PENDING) {
        verdictGiven.wait(lock);
        found = verdicts().find(imageId);
    }
    return found != verdicts().end() && found->second == PICTURE;
}

void BaseBanner::judgeImageFileLater(int imageId)
{
    unsigned ticket;
    {
        std::lock_guard<std::mutex> lock(verdictMutex);
        // Marked before the task starts, so a reader arriving right after this call waits instead
        // of seeing an older verdict. If picture 7 is queued twice with tickets 1 and 2, the first
        // task finds 2 in the table and drops its result.
        verdicts()[imageId] = PENDING;
        ticket = ++lastTicket;
        pendingTickets()[imageId] = ticket;
    }
    Judgement* judgement = new Judgement{imageId, getImagePath(imageId), ticket};
    // When no task could be launched, the Judgement is still ours to delete, and the file is
    // judged here. That also replaces PENDING, which would otherwise keep readers waiting for
    // good.
    if (YNative::Threads::launchTask(judgeTask, judgement) != 0) {
        delete judgement;
        judgeImageFile(imageId);
    }
}

bool BaseBanner::judgeImageFile(int imageId)
{
    const bool picture = isBannerPicture(getImagePath(imageId));
    setImageVerdict(imageId, picture);
    return picture;
}

void BaseBannerSystem::dealloc()
{
    releaseAndClear(banners);
    YObject::dealloc();
}

BaseBannerSystem* BaseBannerSystem::initWithTypeLocation(BannerSystemType t, BannerSystemLocation l)
{
    type = t;
    location = l;
    banners = YArray<BaseBanner>::alloc();
    banners->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

// Both attributes must be present. For "main_menu,pause_menu" the first comma is at 9, so the
// items are characters 0 to 8 and then everything from 10; the last item is the one with no comma
// after it.
bool BaseBannerSystem::takes(XMLNode* node) const
{
    YString* kind = node->stringAttr(ascii("type"));
    YString* where = node->stringAttr(ascii("location"));
    if (!kind || !where || kind->asUtf8() != typeStrings[type])
        return false;
    // Items are compared as they stand: "main_menu, pause_menu" names main_menu only.
    const std::string list = where->asUtf8();
    const std::string wanted = locationStrings[location];
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item == wanted)
            return true;
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
}

// The new list is filled completely before it replaces the old one. A null root leaves an empty
// list, not the previous banners.
void BaseBannerSystem::cacheWithXMLNode(XMLNode* root)
{
    YArray<BaseBanner>* list = YArray<BaseBanner>::alloc();
    list->initWithCapacityandOverReallocValue(10, 10);
    YArray<XMLNode>* children = root ? root->children() : nullptr;
    const std::vector<std::string> names = getPossibleBannerNodeNames();
    for (int i = 0; children && i < children->count(); ++i) {
        XMLNode* child = children->objectAtIndex(i);
        if (!child || !child->name)
            continue;
        const std::string name = child->name->asUtf8();
        bool named = false;
        for (const std::string& n : names)
            named = named || n == name;
        if (!named || !takes(child))
            continue;
        BaseBanner* banner = BaseBanner::alloc()->initWithNode(child);
        if (banner) {
            list->addObject(banner);
            // Gives up the reference from alloc, leaving the list as the banner's holder.
            banner->release();
        }
    }
    releaseAndClear(banners);
    banners = list;
}

bool BaseBannerSystem::hasBannersToShow() const
{
    return count() > 0;
}

int BaseBannerSystem::count() const
{
    return banners ? banners->count() : 0;
}

// Out-of-range indexes give null. Callers that keep the banner past the next cacheWithXMLNode must
// retain it, as the list holding it is released there.
BaseBanner* BaseBannerSystem::bannerAt(int index) const
{
    return banners && index >= 0 && index < banners->count() ? banners->objectAtIndex(index) : nullptr;
}
