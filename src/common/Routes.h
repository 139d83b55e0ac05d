// The ways to other screens for the parts below the scenes (services, lesson layers, tools, topics, games), which
// must not know the scenes: start-up installs them (installSceneRoutes in scenes/SceneRoutes.h).
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
} // namespace engine

namespace Routes {

struct Table {
    // Replaces the running scene by a new login scene; scenes pushed below it go too.
    void (*toLogin)() = nullptr;
    // Pushes the grouping scene over the running one; onReturn runs when it is popped again.
    void (*toGrouping)(std::function<void()> onReturn) = nullptr;
    // The running lesson player as a node; null while there is none.
    engine::Node* (*lessonPlayer)() = nullptr;
    // Moves the running lesson player to navigation number nav (NavLayerTag).
    void (*toLessonNav)(int nav) = nullptr;
    // Opens the full-screen movie player on path over the running scene, or the missing-file tip.
    void (*toMovie)(const std::string& path) = nullptr;
};

void install(const Table& table);

// Each does nothing, with a log line, while no route is installed.
void toLogin();
void toGrouping(std::function<void()> onReturn);
engine::Node* lessonPlayer();
void toLessonNav(int nav);
void toMovie(const std::string& path);

} // namespace Routes
