// Where the device password travels in the configuration transfers, so that the session
// transcript can mask it. The password is image bytes 16..24 (layout::kTelnetPw): the first
// data frame of every configuration load and save carries them, at frame bytes 18..26 after
// the sequence word, and its CRC (frame bytes 130..131) is computed over them, so a frame that
// carries any of them has its CRC masked too: a CRC shown beside the rest of the frame would
// let a reader try passwords until one matches. A first frame the link could not check (cut
// short, or failing its sequence or CRC check) may have them anywhere from its byte 18 on,
// since bytes lost or added on the line shift everything behind them. Nothing here does I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/codec/HexDump.h"
#include "link/codec/TransferFrame.h"

namespace tunewise {

// The password's bytes within a frame whose data starts at image offset `imageOffset` (empty
// when the frame carries none of them).
ByteRange PasswordInImageFrame(std::size_t imageOffset);

// The bytes of a frame that must not be shown: the password's own bytes and the CRC over them
// (either or both empty).
using FrameSecret = std::array<ByteRange, 2>;

// What a frame whose data starts at image offset `imageOffset` must not show: the password's
// bytes in it and, when there are any, its CRC; nothing for a frame without them.
FrameSecret SecretInImageFrame(std::size_t imageOffset);

// What may hold the password in a first frame of `size` bytes (or fewer, when cut short)
// that the link could not check: everything from byte 18 on.
ByteRange PasswordInUncheckedFrame(std::size_t size);

// Whether a frame of a configuration load carries the image's first bytes: the frame at the
// first position, or one numbered 0 (the first frame sent again), as far as its sequence word
// has arrived.
bool IsFirstImageFrame(std::size_t position, std::optional<std::uint16_t> seq);

// Follows the bytes received on the serial line, in whatever runs the link takes them, to
// tell which of them may be the password. The first frame of a configuration is the
// FRAME_SIZE bytes the device sends after "load\n", whichever part of the link ends up taking
// them: the frame receiver, or, once the load has given up, the next operation's clearing of
// the line or its wait for answers.
class SerialPasswordWatch {
  public:
    // "load\n" went out: the next bytes received begin the configuration's first frame.
    void LoadRequested() { position_ = 0; }
    // The line was opened or closed: no first frame is on its way.
    void Reset() { position_.reset(); }
    // The next `count` bytes received were taken as one run. Returns the parts of the run that
    // must not be shown. `checkedFrame`: the run is a whole frame that passed its sequence
    // and CRC checks, so only the password's own bytes and the CRC are hidden in it.
    FrameSecret Take(std::size_t count, bool checkedFrame = false);

  private:
    std::optional<std::size_t> position_;  // in the first frame, of the next byte received
};

}  // namespace tunewise
