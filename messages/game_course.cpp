/*
 * Keeps the table of game-course entries and answers three questions from it. Each answer tests
 * its pointer at the moment of the call, so an entry installed later counts at once.
 */
#include "messages/game_course.h"

NetGameCourse& GetNetGameCourse() {
    static NetGameCourse course;
    return course;
}

uint8_t NetPlayMode() {
    const NetGameCourse& course = GetNetGameCourse();
    return course.playMode != nullptr ? course.playMode() : 1;
}

bool NetBattleScreenOpen() {
    const NetGameCourse& course = GetNetGameCourse();
    return course.isBattleScreenOpen != nullptr && course.isBattleScreenOpen();
}

bool NetHeroScreenOpen() {
    const NetGameCourse& course = GetNetGameCourse();
    return course.isHeroScreenOpen != nullptr && course.isHeroScreenOpen();
}
