/*
 * Keeps settings in an array of typed slots that the id indexes directly. init allocates the slots
 * and sends the subclass's defaults through the typed setters, the same path that later changes
 * take. Each setter clears the slot first, which releases a string it held, and then writes the
 * new tag and value. The getters don't look at the tag, so a caller has to read an id as the type
 * it was stored with.
 */
#include "framework/ApplicationSettings.h"

#include <cstdlib>

#include "framework/YBuildConfig.h"
#include "framework/YString.h"

ApplicationSettingDefault DEFAULT_APP_SETTINGS[APP_SETTINGS_COUNT];

namespace {

// Exists only for its initialiser, which fills the table above while this file's statics are set
// up. Static initialisers in other files may still see zeroed records.
const bool defaultsFilled = (fillApplicationSettingDefaults(DEFAULT_APP_SETTINGS, true), true);

ApplicationSettingDefault record(int id, int type, int64_t raw)
{
    ApplicationSettingDefault r;
    r.id = id;
    r.type = type;
    // Zeroes all 8 bytes first, so the narrower member that a caller writes afterwards leaves no
    // stray high bytes.
    r.value.raw = raw;
    return r;
}

ApplicationSettingDefault boolRecord(int id, bool value)
{
    ApplicationSettingDefault r = record(id, APP_SETTING_TYPE_BOOL, 0);
    r.value.b = value;
    return r;
}

} // namespace

void fillApplicationSettingDefaults(ApplicationSettingDefault* table, bool showFps)
{
    // Every filled table shares this one string. Slots retain it for themselves, so releasing a
    // slot never takes away the reference held here.
    static YString* const firstLanguage = YString::alloc()->initWithAscii(YBuildConfig::SUPPORTED_LANGS[0], -1);
    table[0] = boolRecord(0, true);
    table[1] = boolRecord(1, true);
    table[2] = boolRecord(2, true);
    table[3] = boolRecord(3, true);
    table[4] = boolRecord(4, showFps);
    table[5] = record(5, APP_SETTING_TYPE_INT, 0);
    table[5].value.i = 60;
    table[6] = record(6, APP_SETTING_TYPE_INT, 0);
    table[7] = boolRecord(7, true);
    table[8] = record(8, APP_SETTING_TYPE_STRING, 0);
    table[8].value.s = firstLanguage;
    table[9] = boolRecord(9, false);
}

ApplicationSettings* ApplicationSettings::init()
{
    tableSize = getSettingsCount();
    if (tableSize < 0)
        tableSize = 0;
    // Zeroed slots read as type int with value 0, so clearSlot finds no string to release on the
    // first store. At least one slot is allocated even when the count is 0.
    table = static_cast<Slot*>(std::calloc(tableSize > 0 ? tableSize : 1, sizeof(Slot)));
    initSettingsDefaults();
    return this;
}

void ApplicationSettings::dealloc()
{
    // The strings must go before the array that points to them is freed.
    for (int i = 0; table && i < tableSize; ++i) {
        if (table[i].type == APP_SETTING_TYPE_STRING)
            releaseAndClear(table[i].value.s);
    }
    std::free(table);
    table = nullptr;
    YObject::dealloc();
}

void ApplicationSettings::initSettingsDefaults()
{
    const ApplicationSettingDefault* defaults = getSettingsDefaults();
    // The subclass's table needs at least getSettingsCount() records. The slot is chosen by the
    // record's own id, not by its position.
    for (int i = 0; defaults && i < getSettingsCount(); ++i) {
        const ApplicationSettingDefault& d = defaults[i];
        switch (d.type) {
        case APP_SETTING_TYPE_INT:
            setInt(d.id, d.value.i);
            break;
        case APP_SETTING_TYPE_STRING:
            setString(d.id, d.value.s);
            break;
        case APP_SETTING_TYPE_BOOL:
            setBool(d.id, d.value.b);
            break;
        case APP_SETTING_TYPE_FLOAT:
            setFloat(d.id, d.value.f);
            break;
        default:
            break;
        }
    }
}

ApplicationSettings::Slot* ApplicationSettings::slotFor(int id)
{
    return table && id >= 0 && id < tableSize ? &table[id] : nullptr;
}

void ApplicationSettings::clearSlot(Slot* slot, int type)
{
    if (slot->type == APP_SETTING_TYPE_STRING)
        releaseAndClear(slot->value.s);
    slot->type = type;
    slot->value.raw = 0;
}

ApplicationSettingValue ApplicationSettings::get(int id)
{
    Slot* slot = slotFor(id);
    if (slot)
        return slot->value;
    ApplicationSettingValue none;
    none.raw = 0;
    return none;
}

int ApplicationSettings::getInt(int id)
{
    return get(id).i;
}

bool ApplicationSettings::getBool(int id)
{
    // Tests the lowest bit whatever the slot's type: an int slot holding 60 reads as false, one
    // holding 61 as true.
    return (get(id).raw & 1) != 0;
}

YString* ApplicationSettings::getString(int id)
{
    return get(id).s;
}

float ApplicationSettings::getFloat(int id)
{
    return get(id).f;
}

void ApplicationSettings::setInt(int id, int value)
{
    if (Slot* slot = slotFor(id)) {
        clearSlot(slot, APP_SETTING_TYPE_INT);
        slot->value.i = value;
    }
}

void ApplicationSettings::setBool(int id, bool value)
{
    if (Slot* slot = slotFor(id)) {
        clearSlot(slot, APP_SETTING_TYPE_BOOL);
        slot->value.b = value;
    }
}

void ApplicationSettings::setString(int id, YString* value)
{
    if (Slot* slot = slotFor(id)) {
        if (value)
            value->retain(); // before the release: `value` may be the string the slot holds
        clearSlot(slot, APP_SETTING_TYPE_STRING);
        slot->value.s = value;
    }
}

void ApplicationSettings::setFloat(int id, float value)
{
    if (Slot* slot = slotFor(id)) {
        clearSlot(slot, APP_SETTING_TYPE_FLOAT);
        slot->value.f = value;
    }
}

int ApplicationSettings::getSupportedLangsCount()
{
    return YBuildConfig::SUPPORTED_LANGS_COUNT;
}
