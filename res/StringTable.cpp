/*
 * Holds the string resources in one shared constant table, searched by LoadResourceString.
 */
#include "res/Templates.h"

namespace pixmetra::res {

const std::vector<StringEntry>& StringTable()
{
    static const std::vector<StringEntry> table{
        {IDS_INFO_ENTRY, "Inf&o über Pixmetra..."},
    };
    return table;
}

}  // namespace pixmetra::res
