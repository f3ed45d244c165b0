/*
 * Turns the game's dictionaries into flat key-to-value files in a shared folder and back, and
 * tells a delegate when another install has written one. Reads and saves go through folder(),
 * which builds the CloudFolder on demand. Saves also take a Hold, so a caller can wrap its own
 * read, merge and save in one outer Hold. Both directions record the file's counter with markSeen,
 * which is how setup() and poll() tell news from what this profile has already handled.
 */
#include "progress/CloudStorage.h"

#include <memory>

#include "framework/Device.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "platform/storage/CloudFolder.h"
#include "platform/storage/Paths.h"
#include "platform/system/Configuration.h"
#include "progress/MainPreferences.h"

using platform::storage::CloudFolder;
using platform::storage::CloudStamp;
using platform::storage::CloudValue;
using platform::storage::CloudValues;

const char* const CloudStorage::PROGRESS_KEY = "GAME_PROGRESS";
const char* const CloudStorage::PURCHASES_KEY = "SUPERPOWERS_PREFS";

namespace {

// Each count is followed by its digest: isStockCount and isStockDigest rely on this order, and
// purchasesWhole relies on a digest's name being the count's name plus "_HASH".
const char* const STOCK_FIELDS[] = {"PREFS_SUPERPOWERS_COUNT", "PREFS_SUPERPOWERS_COUNT_HASH", "PREFS_HINTS_COUNT",
                                    "PREFS_HINTS_COUNT_HASH"};

struct State {
    std::unique_ptr<CloudFolder> folder;
    // The progress as last read or written, with its stamp: the same values again are not
    // written (no fsync for a merge that changed nothing).
    CloudValues lastProgress;
    CloudStamp lastProgressStamp;
    CloudStorageDelegate* delegate = nullptr;
    // Set by setup() and taken by poll(), so news found at the start reaches the delegate from a
    // frame and not from inside setup().
    bool changePending = false;
    // Live Holds sharing the one lock: it is taken on the way from 0 to 1 and dropped on the way
    // back to 0.
    int holds = 0;
    std::unique_ptr<CloudFolder::Lock> lock;
};

State& state()
{
    static State s;
    return s;
}

std::string folderPath()
{
    return platform::system::configValue("CLOUD_DIR", platform::storage::dataDir() + "/cloud");
}

// Empty when the device gives no id. Callers test for that, since an empty id would make keys such
// as "/PREFS_HINTS_COUNT", which purchasesWhole rejects.
std::string installId(bool old)
{
    YString* id = old ? Device::getOldUniqueApplicationID() : Device::getUniqueApplicationID();
    return id ? id->asUtf8() : std::string();
}

// The last counter this profile saw of a key, kept in the preferences (saved with their next save).
YString* seenKey(const std::string& key)
{
    return YString::createFromStdString("PREFS_CLOUD_SEEN_" + key);
}

// The counter is cut to int here and in seenBefore alike, so the two still compare equal when it
// is too large for an int.
void markSeen(const std::string& key, int64_t seq)
{
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->setIntForKey(static_cast<int>(seq), seenKey(key), false);
}

// Tests for equality, not for "at most": a counter that went back from 9 to 3, say in a replaced
// folder, is news too. Without preferences nothing counts as seen.
bool seenBefore(const std::string& key, int64_t seq)
{
    MainPreferences* preferences = MainPreferences::shared();
    return preferences && preferences->getIntForKey(seenKey(key)) == static_cast<int>(seq);
}

bool isStockCount(const std::string& field)
{
    return field == STOCK_FIELDS[0] || field == STOCK_FIELDS[2];
}

bool isStockDigest(const std::string& field)
{
    return field == STOCK_FIELDS[1] || field == STOCK_FIELDS[3];
}

// A progress file holds numbers under preference keys only.
bool progressWhole(const CloudValues& values)
{
    // One bad entry condemns the whole file. A key shorter than the prefix fails the comparison as
    // well; an empty map passes.
    for (const auto& entry : values)
        if (!entry.second.isNumber() || entry.first.compare(0, 6, "PREFS_") != 0)
            return false;
    return true;
}

// Each stock field under "<install id>/", counts as whole numbers, digests as texts, and no
// count without its digest.
bool purchasesWhole(const CloudValues& values)
{
    for (const auto& entry : values) {
        // Splits at the last slash, so an id may contain slashes itself: "a/b/PREFS_HINTS_COUNT"
        // belongs to the id "a/b". A slash at position 0 would mean an empty id.
        const size_t slash = entry.first.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        const std::string field = entry.first.substr(slash + 1);
        if (isStockCount(field)) {
            // The prefix keeps its slash, so "x/PREFS_HINTS_COUNT" asks for
            // "x/PREFS_HINTS_COUNT_HASH". The reverse is not asked: a digest may stand without its
            // count.
            if (entry.second.kind != CloudValue::INTEGER ||
                !values.count(entry.first.substr(0, slash + 1) + field + "_HASH"))
                return false;
        } else if (isStockDigest(field)) {
            if (entry.second.kind != CloudValue::TEXT)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads a key, checks its values, and notes what was seen. Damaged or missing: empty.
bool readKey(CloudFolder& folder, const char* key, CloudValues& values, CloudStamp* stampOut = nullptr)
{
    CloudStamp stamp;
    if (folder.read(key, values, &stamp) != CloudFolder::Read::OK)
        return false;
    // The std::string makes == compare the characters; two plain char pointers would be compared
    // by address.
    const bool whole = std::string(key) == CloudStorage::PROGRESS_KEY ? progressWhole(values) : purchasesWhole(values);
    if (!whole) {
        // Some callers ignore the result and use the map as it is, so rejected values must not
        // stay in it.
        values.clear();
        folder.noteDamaged(key, "holds values of the wrong kind");
        return false;
    }
    // What has been read needs no onCloudDataChanged() afterwards, so poll() must find this
    // counter already marked.
    markSeen(key, stamp.seq);
    if (stampOut)
        *stampOut = stamp;
    return true;
}

bool writeKey(CloudFolder& folder, const char* key, const CloudValues& values)
{
    CloudStamp written;
    if (!folder.write(key, values, &written))
        return false;
    markSeen(key, written.seq);
    return true;
}

// A new key only: no search of the dictionary's list, whose keys are unique here.
void append(YDictionary* dictionary, const std::string& key, YObject* value)
{
    // The pair is built by hand instead of through setObjectforKey, so the references it holds on
    // key and value are taken here.
    YString* k = YString::createFromStdString(key);
    k->retain();
    value->retain();
    dictionary->addPair(new YDictionary::KeyValuePair{k, value, nullptr, nullptr});
}

YObject* boxed(const CloudValue& value)
{
    switch (value.kind) {
    case CloudValue::INTEGER:
        return YNumber::numberWithInt64(value.integer);
    case CloudValue::DOUBLE:
        return YNumber::numberWithDouble(value.real);
    case CloudValue::BOOL:
        return YNumber::numberWithBool(value.integer != 0);
    case CloudValue::TEXT:
        return YString::createFromStdString(value.text);
    }
    return nullptr;
}

// False, with the value left alone, for an object that is neither number nor string; null ends
// there too, since dynamic_cast of null gives null.
bool unboxed(YObject* object, CloudValue& value)
{
    if (YNumber* number = dynamic_cast<YNumber*>(object)) {
        value = number->isInteger() ? CloudValue::ofInteger(number->int64Value())
                                    : CloudValue::ofDouble(number->doubleValue());
        return true;
    }
    if (YString* text = dynamic_cast<YString*>(object)) {
        value = CloudValue::ofText(text->asUtf8());
        return true;
    }
    return false;
}

// The record of one install out of the flat keys; null when it has none.
YDictionary* recordOf(const CloudValues& values, const std::string& id)
{
    if (id.empty())
        return nullptr;
    YDictionary* record = nullptr;
    for (const char* field : STOCK_FIELDS) {
        auto it = values.find(id + "/" + field);
        if (it == values.end())
            continue;
        if (!record)
            record = YDictionary::create();
        record->setObjectforKey(boxed(it->second), YString::createWithAscii(field, -1));
    }
    return record;
}

// Takes no Hold: a caller that wants to write back what it got here must hold the lock around both
// steps.
YDictionary* purchasesOf(bool old)
{
    CloudFolder* folder = CloudStorage::folder();
    if (!folder || !folder->isAvailable())
        return nullptr;
    CloudValues values;
    readKey(*folder, CloudStorage::PURCHASES_KEY, values);
    return recordOf(values, installId(old));
}

} // namespace

CloudFolder* CloudStorage::folder()
{
    State& s = state();
    // Worked out at each call, so a changed CLOUD_DIR takes effect at the next use. With the slash
    // cut, "/x/cloud/" and "/x/cloud" count as the same folder.
    const std::string path = platform::storage::withoutTrailingSlash(folderPath());
    if (!s.folder || s.folder->dir() != path) {
        const std::string id = installId(false);
        if (id.empty())
            return nullptr;
        s.folder.reset(new CloudFolder(path, id));
    }
    return s.folder.get();
}

void CloudStorage::reset()
{
    State& s = state();
    // The lock was made on the folder, so it goes first.
    s.lock.reset();
    s.folder.reset();
    s.lastProgress.clear();
    s.lastProgressStamp = CloudStamp();
    s.delegate = nullptr;
    s.changePending = false;
    s.holds = 0;
}

bool CloudStorage::isAvailable()
{
    CloudFolder* f = folder();
    return f && f->isAvailable();
}

void CloudStorage::setup(CloudStorageDelegate* delegate)
{
    State& s = state();
    s.delegate = delegate;
    CloudFolder* f = folder();
    if (!f || !f->isAvailable())
        return;
    // Watching starts before the stamps are looked at, so a file arriving in between is not missed
    // by both; its marked counter keeps it from being told twice.
    f->watch();
    // As a phone's first sync: what another install wrote since this profile last looked.
    for (const char* key : {PROGRESS_KEY, PURCHASES_KEY}) {
        CloudStamp stamp;
        // With 7 as the last counter seen, another install's file at 8 sets the pending flag and
        // marks 8; a further setup() then stays quiet. This install's own files never count.
        if (f->stamp(key, stamp) && stamp.writer != f->writer() && !seenBefore(key, stamp.seq)) {
            markSeen(key, stamp.seq);
            s.changePending = true;
        }
    }
}

void CloudStorage::poll()
{
    State& s = state();
    // Uses the folder as it stands and never makes one, so polling does nothing until another call
    // has built it.
    CloudFolder* f = s.folder.get();
    if (!f)
        return;
    bool changed = s.changePending;
    s.changePending = false;
    for (const std::string& key : f->changedKeys()) {
        if (key != PROGRESS_KEY && key != PURCHASES_KEY)
            continue;
        CloudStamp stamp;
        // A key reported as changed may have been read since, for instance by getCloudProgress();
        // its counter is then marked and it is dropped here.
        if (f->stamp(key, stamp) && stamp.writer != f->writer() && !seenBefore(key, stamp.seq)) {
            markSeen(key, stamp.seq);
            changed = true;
        }
    }
    if (changed && s.delegate)
        s.delegate->onCloudDataChanged();
}

CloudStorage::Hold::Hold()
{
    State& s = state();
    // An inner Hold only counts up, as the outer one's lock already covers it.
    if (s.holds > 0) {
        s.holds++;
        held_ = true;
        return;
    }
    CloudFolder* f = folder();
    if (!f || !f->isAvailable())
        return;
    std::unique_ptr<CloudFolder::Lock> lock(new CloudFolder::Lock(*f));
    // On failure held_ stays false, so the destructor leaves the count alone and the save that
    // made this Hold returns without writing.
    if (!lock->held()) {
        std::fprintf(stderr, "wumpet: the cloud folder %s stayed locked; the write waits for the next change\n",
                     f->dir().c_str());
        return;
    }
    s.lock = std::move(lock);
    s.holds = 1;
    held_ = true;
}

CloudStorage::Hold::~Hold()
{
    State& s = state();
    if (!held_)
        return;
    if (--s.holds == 0)
        s.lock.reset();
}

void CloudStorage::saveProgressInCloud(YDictionary* progress)
{
    Hold hold;
    CloudFolder* f = folder();
    if (!hold.held() || !f || !progress)
        return;
    CloudValues values;
    for (YDictionary::KeyValuePair* p = progress->firstPair(); p; p = p->next) {
        YString* key = dynamic_cast<YString*>(p->key);
        CloudValue value;
        // Texts are dropped because progressWhole accepts numbers only, and a single text would
        // make the file read as damaged. Keys pass unfiltered, so the caller must give only
        // "PREFS_" ones.
        if (key && unboxed(p->object, value) && value.isNumber())
            values[key->asUtf8()] = value;
    }
    State& s = state();
    CloudStamp now;
    // Skips the write only if the file is still the one last read or written and the values are
    // equal. If that was counter 12 and the file is now at 13, it is written even with equal
    // values.
    if (f->stamp(PROGRESS_KEY, now) && now.writer == s.lastProgressStamp.writer && now.seq == s.lastProgressStamp.seq &&
        values == s.lastProgress)
        return;
    CloudStamp written;
    // A failed write leaves lastProgress and its stamp as they were, so the next save with these
    // values tries again.
    if (!f->write(PROGRESS_KEY, values, &written))
        return;
    markSeen(PROGRESS_KEY, written.seq);
    s.lastProgress = std::move(values);
    s.lastProgressStamp = written;
}

YDictionary* CloudStorage::getCloudProgress()
{
    CloudFolder* f = folder();
    if (!f || !f->isAvailable())
        return nullptr;
    State& s = state();
    CloudValues values;
    CloudStamp stamp;
    YDictionary* progress = YDictionary::create();
    // Forgotten before the read: after a missing or damaged file, an old copy must not make the
    // next save skip its write.
    s.lastProgress.clear();
    s.lastProgressStamp = CloudStamp();
    if (readKey(*f, PROGRESS_KEY, values, &stamp)) {
        for (const auto& entry : values)
            append(progress, entry.first, boxed(entry.second));
        s.lastProgress = std::move(values);
        s.lastProgressStamp = stamp;
    }
    return progress;
}

void CloudStorage::savePurchasesInCloud(YDictionary* record)
{
    Hold hold;
    CloudFolder* f = folder();
    const std::string id = installId(false);
    if (!hold.held() || !f || !record || id.empty())
        return;
    CloudValues values;
    // All installs share this file, so it is read and written back whole under the Hold, which
    // keeps another install's save from being lost in between. After a damaged file the map is
    // empty and the new file holds this record alone.
    readKey(*f, PURCHASES_KEY, values);
    // The old fields go first, so that one missing from the new record cannot survive, such as an
    // old digest beside a new count.
    for (const char* field : STOCK_FIELDS)
        values.erase(id + "/" + field);
    for (YDictionary::KeyValuePair* p = record->firstPair(); p; p = p->next) {
        YString* key = dynamic_cast<YString*>(p->key);
        CloudValue value;
        if (!key || !unboxed(p->object, value))
            continue;
        const std::string field = key->asUtf8();
        // Lets through just the kinds purchasesWhole accepts. It does not check the pairing, so
        // the record must bring each count together with its digest.
        if ((isStockCount(field) && value.kind == CloudValue::INTEGER) ||
            (isStockDigest(field) && value.kind == CloudValue::TEXT))
            values[id + "/" + field] = value;
    }
    writeKey(*f, PURCHASES_KEY, values);
}

YDictionary* CloudStorage::getCloudPurchases()
{
    return purchasesOf(false);
}

YDictionary* CloudStorage::getOldCloudPurchases()
{
    return purchasesOf(true);
}
