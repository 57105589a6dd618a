#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/save_file_writer.h"

NL_FUZZ_SEEDS(fuzz_save_file) {
    const std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    std::vector<std::string> kind3;
    for (const PlayerRecord& r : records) kind3.push_back(fixtures::playerRecordBytes(r));
    out.push_back(fixtures::saveFileBytes(3, kind3));

    std::vector<std::string> mixed = kind3;
    mixed[2] = fixtures::playerRecordV2Bytes(records[2]);
    mixed[4] = std::string(1, '\x09');  // an unknown kind: the rest shifts
    out.push_back(fixtures::saveFileBytes(7, mixed));

    out.push_back(fixtures::saveFileBytes(0, {kind3[0], kind3[1].substr(0, 200)}));
    out.push_back(fixtures::saveFileBytes(1, kind3, 2));

    // The current index names a record an unknown kind left unread; bytes after the six.
    std::vector<std::string> unread = kind3;
    unread[4][0] = '\x07';
    out.push_back(fixtures::saveFileBytes(4, unread));
    out.push_back(fixtures::saveFileBytes(2, kind3) + "more");
}
