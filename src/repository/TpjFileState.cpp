/*
 * Gives each file state its display word, and the number for any value outside the four.
 */
#include "repository/TpjFileState.h"

std::string FileStateName(TpjFileState state)
{
    switch (state) {
    case fsNew: return "New";
    case fsOut: return "Out";
    case fsDelete: return "Delete";
    case fsIn: return "In";
    }
    return std::to_string(static_cast<int>(state));
}
