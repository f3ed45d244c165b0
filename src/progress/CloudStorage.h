#pragma once
// CloudStorage: the game's two values in the cloud store, over platform::storage::CloudFolder.
// The folder is CLOUD_DIR of the configuration (WUMPET_CLOUD_DIR or wumpet.conf), by default
// "<data folder>/cloud".
//
//   "GAME_PROGRESS"      the cloud progress dictionary: preference keys to numbers
//   "SUPERPOWERS_PREFS"  one stock record per install, as flat keys "<install id>/<field>"
//
// A value of the wrong kind, or a stock count without its digest, makes the whole file read as
// empty and be kept aside as "<key>.bad" (see CloudFolder). Every call is silent and does nothing
// while the folder is not available. Main thread only.
#include <string>

class YDictionary;
class YString;

namespace platform {
namespace storage {
class CloudFolder;
}
} // namespace platform

class CloudStorageDelegate {
public:
    virtual ~CloudStorageDelegate() = default;
    virtual void onCloudDataChanged() = 0;
};

class CloudStorage {
public:
    static const char* const PROGRESS_KEY;  // "GAME_PROGRESS"
    static const char* const PURCHASES_KEY; // "SUPERPOWERS_PREFS"

    // The folder exists or can be made, and is writable.
    static bool isAvailable();
    // Remembers the delegate and starts watching the folder. A key file written by another
    // install whose counter differs from the one this profile saw last counts as a change, told
    // at the next poll().
    static void setup(CloudStorageDelegate* delegate);
    // Once a frame: a key file renamed in by another install calls onCloudDataChanged() (once per
    // poll, however many changed).
    static void poll();

    static void saveProgressInCloud(YDictionary* progress);
    // The cloud's progress; an empty dictionary when there is none or it is damaged; null only
    // when the folder is not available.
    static YDictionary* getCloudProgress();
    // Replaces this install's stock record, keeping the other installs' ones.
    static void savePurchasesInCloud(YDictionary* record);
    // This install's stock record, or null.
    static YDictionary* getCloudPurchases();
    // The record under the old install id, or null.
    static YDictionary* getOldCloudPurchases();
    // No metadata on this platform: the menu's first-run restore offer never shows.
    static YString* getMetaData() { return nullptr; }

    // Holds the folder's lock for a read-change-write, at most 2 s waited for; holds nest within
    // the process. A write made without the lock held is skipped (tried again at the next call).
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool held() const { return held_; }

    private:
        bool held_ = false;
    };

    // The folder of the current configuration and profile (made again when either changes); null
    // when no install id can be had.
    static platform::storage::CloudFolder* folder();
    // Forgets the folder, the delegate and what was seen (tests; a new launch).
    static void reset();
};
