// Reads one value under one top-level key of a property list. Every call sees the file as it is on disk: one unchanged
// since the last call (same size and modification time) is not parsed again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "base/Ref.h"
#include "base/Value.h"

class PlistManager : public engine::Ref {
public:
    static PlistManager* getInstance();

    virtual bool init() { return true; }

    // Each gives an empty result when the file is missing or empty, or has no such key. A value of
    // another kind also gives the empty result, with a log line.
    engine::ValueMap getValueMap(const std::string& file, const std::string& key) const;
    engine::ValueVector getValueVector(const std::string& file, const std::string& key) const;
    // Numbers come back as their text.
    std::string getString(const std::string& file, const std::string& key) const;
    // The user-interface text under key in "Strings.plist".
    std::string getText(const std::string& key) const;

private:
    PlistManager() = default;
    // The value under key, or a null value.
    engine::Value readValue(const std::string& file, const std::string& key) const;

    struct Parsed {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        engine::ValueMap root;
    };
    // By full path; a handful of files (configuration, strings, animations, topics).
    mutable std::map<std::string, Parsed> parsed;
};
