// The action decoder over any bytes, then the text of every record it made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ActionList.h"
#include "ActionText.h"
#include "Vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ActionList list;
    DecodeActions(list, std::vector<uint8_t>(data, data + size));
    size_t total = 0;
    for (const ActionRecord& record : list.records) {
        total += ActionText(list, record).size();
        total += std::string(ActionName(record.actionId)).size();
    }
    volatile size_t sink = total;
    (void)sink;
    return 0;
}
