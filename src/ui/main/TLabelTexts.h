// The labels of a project as the History List shows them: the names given to each check-in,
// joined by ", ", by the check-in's position.
#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>

class TProject;

class TLabelTexts {
public:
    // Labels that name no check-in any more are left out. A labels file that cannot be read
    // shows no labels: the list is still filled.
    static std::unordered_map<int32_t, QString> ByPosition(const TProject& project);
};
