/*
 * Stores an age, its restriction (12 yes, 13 no) and the answered mark.
 */
#include "progress/AgeGateAnswer.h"

#include "progress/MainPreferences.h"

void storeAgeAnswer(MainPreferences* preferences, int age)
{
    if (!preferences)
        return;
    preferences->setUserAge(age);
    preferences->setCoppaRestricted(age < 13);
    preferences->setCoppaShowed(true);
}
