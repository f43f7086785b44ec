// Points the IDE's version-control menu at this program: every "Command=" line of the menu
// file is rewritten to the running executable, then the menu file's path is written as
// "sccsFile" into the first of the IDE's two per-user keys that exists.
#pragma once

#include <string>

class TKeyStore;

class TKeilAssociation {
public:
    // The IDE's two candidate keys, tried in this order (29 bytes each; the two bytes after
    // "keil\" are the IDE's own spelling of its name in its code page).
    static const std::string Key3;
    static const std::string Key2;

    // Rewrites the "Command=" lines of the menu file's text (letter case as written; a
    // lower-case "command=" stays). Comment lines (';' as their first non-blank character)
    // stay as they are. Line ends are kept.
    static std::string RewriteMenuText(const std::string& text, const std::string& executable);

    // The whole association. False when the menu file cannot be read or written (the key
    // store is then not touched) or when neither key exists. A failing key-store write throws.
    static bool Associate(const std::string& menuFile, const std::string& executable, TKeyStore& keys);
};
