// The boards' counts kept between reads. A board's count reads every entry
// of it, where a page reads only as far as its offset: so a count is kept
// for a second at most, dropped at every change this server makes to a
// board, and read by one request at a time while the others wait for it
// (a moment, no longer: then they count it too).
// A page is never older than this server's last change, nor its count a
// second older than another server's.
#pragma once
#include <cstdint>
#include <string>

// One read's part in its board's count.
struct CountTicket {
    bool known = false;     // `total` is the count to show
    int64_t total = 0;
    int64_t atMs = 0;       // when the read began
    uint64_t changes = 0;   // this server's changes to the boards by then
    bool counting = false;  // the read the others wait for
};

// Before a page is read: the count kept, or (not known) this read is to
// count the board and hand the count to countRead.
CountTicket countBefore(const std::string& board);
// After a read that was to count: `counted` when it did.
void countRead(const std::string& board, const CountTicket& ticket, bool counted, int64_t total);
// Once a change to a board is committed, before it is answered.
void countsChanged();
