// Texts that identify the program: its window titles, product name and the pages the about
// box and the Help menu lead to.
#pragma once

namespace apptext {

// Title of the main window once it has been created, and the application's title.
inline constexpr const char* MainTitle = "Quarvel source version control system";
// Title of the main window while it is being created or a command verb runs.
inline constexpr const char* StartupTitle = "{DB8F584B-9722-4970-9915-C185DD9EC066}";
// Title the application carries before the main window has set its own.
inline constexpr const char* ShortTitle = "Quarvel";
inline constexpr const char* ProductVersion = "Quarvel 1.4";
// Until the program has a web site and a support address, the about box and the Help menu
// lead to the installed manual: its home page and its contact section.
inline constexpr const char* ManualHomePage = "context-1.html";
inline constexpr const char* ManualContactSection = "contact";

} // namespace apptext
