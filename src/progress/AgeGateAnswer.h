#pragma once
// The age gate's answer as it is kept: age and restriction (under 13) first, then the gate marked
// as answered, whose immediate save writes all three. A stop between them must never leave a
// child marked as answered but unrestricted.
class MainPreferences;

void storeAgeAnswer(MainPreferences* preferences, int age);
