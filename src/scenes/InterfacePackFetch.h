// The institution's interface pack at the end of the login: whether the "getUI" reply names one to fetch, its
// download under the download box, and its hash, stored only once the pack is in place.
#pragma once

#include <functional>
#include <string>

#include <rapidjson/document.h>

class DownloadLayer;

class InterfacePackFetch {
public:
    // The pack a reply names: its address, its hash (the address's file name) and its local file.
    struct Wanted {
        std::string address;
        std::string hash;
        std::string path;
    };

    // True when the reply names a pack other than the stored one, by names that may be used in a file name;
    // false (logged where the reply is at fault) when the login goes on without a download.
    static bool readReply(const rapidjson::Value& data, Wanted& wanted);
    // Used as a file name only when it is 1 to 8 letters or digits.
    static bool isSafeFormat(const std::string& format);
    // Fetches the pack under box; done runs when the box is finished. A zip is extracted into "LocalRes/" after,
    // and its hash stored only then, whether or not the login is still there.
    static void fetch(const Wanted& wanted, DownloadLayer* box, std::function<void()> done);
    // At the end of the login: stores the hash of a pack that arrived and needs no extraction.
    static void storeHashOfArrived(const std::string& hash, const std::string& path);
};
