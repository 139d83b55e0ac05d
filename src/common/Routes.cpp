/*
 * Keeps one table of scene routes, set by install, and forwards each call to its entry, logging
 * instead while that entry is null.
 */
#include "common/Routes.h"

#include "base/Log.h"

namespace Routes {

namespace {

Table s_table;

} // namespace

// Copies the whole table: a later install replaces every entry, so entries it leaves null are no
// longer installed.
void install(const Table& table) {
    s_table = table;
}

void toLogin() {
    if (!s_table.toLogin) {
        engine::log("Routes: no way to the login scene is installed");
        return;
    }
    s_table.toLogin();
}

void toGrouping(std::function<void()> onReturn) {
    if (!s_table.toGrouping) {
        engine::log("Routes: no way to the grouping scene is installed");
        return;
    }
    s_table.toGrouping(std::move(onReturn));
}

engine::Node* lessonPlayer() {
    // No log here: a null result is the normal answer while no lesson player runs.
    return s_table.lessonPlayer ? s_table.lessonPlayer() : nullptr;
}

void toLessonNav(int nav) {
    if (!s_table.toLessonNav) {
        engine::log("Routes: no way to the lesson player is installed");
        return;
    }
    s_table.toLessonNav(nav);
}

void toMovie(const std::string& path) {
    if (!s_table.toMovie) {
        engine::log("Routes: no way to the movie player is installed");
        return;
    }
    s_table.toMovie(path);
}

} // namespace Routes
