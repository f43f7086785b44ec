/*
 * Joins the heading and every collected line into one message text.
 */
#include "repository/TFailureList.h"

std::string TFailureList::Text(const std::string& heading) const
{
    std::string text = heading;
    for (const std::string& line : FLines)
        text += "\r" + line;
    return text;
}
