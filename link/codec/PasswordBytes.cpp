/*
 * Maps the password's image bytes onto frame byte positions so the transcript can mask them. A
 * checked frame gets the exact range plus its CRC. An unchecked first frame is masked from
 * kEarliest on, and SerialPasswordWatch tracks how far received runs have reached into that frame.
 */
#include "link/codec/PasswordBytes.h"

#include "model/ProductDataStruct.h"

namespace tunewise {

namespace {
constexpr std::size_t kSeqBytes = 2;
constexpr ByteRange kPasswordInImage{layout::kTelnetPw, layout::kTelnetPwLen};
// The first frame byte the password can occupy, just after the sequence word.
constexpr std::size_t kEarliest = kSeqBytes + layout::kTelnetPw;
}  // namespace

ByteRange PasswordInImageFrame(std::size_t imageOffset) {
    const ByteRange inData = Within(kPasswordInImage, imageOffset, FRAME_DATA_SIZE);
    // Shifts the data-relative range past the two sequence bytes.
    return inData.Empty() ? ByteRange{} : ByteRange{kSeqBytes + inData.offset, inData.length};
}

FrameSecret SecretInImageFrame(std::size_t imageOffset) {
    const ByteRange password = PasswordInImageFrame(imageOffset);
    if (password.Empty())
        return {};
    return {password, ByteRange{FRAME_SIZE - 2, 2}};
}

ByteRange PasswordInUncheckedFrame(std::size_t size) {
    return size > kEarliest ? ByteRange{kEarliest, size - kEarliest} : ByteRange{};
}

bool IsFirstImageFrame(std::size_t position, std::optional<std::uint16_t> seq) {
    // Masking off the last bit lets a one-frame image (seq 0x8000) count as a first frame.
    return position == 0 || (seq && (*seq & ~FRAME_LAST_BIT) == 0);
}

FrameSecret SerialPasswordWatch::Take(std::size_t count, bool checkedFrame) {
    if (!position_ || count == 0)
        return {};
    const std::size_t at = *position_;
    // Offsets are relative to the run: at 10 with count 20 against the window {18, 114} gives {8,
    // 12}.
    const FrameSecret hidden =
        checkedFrame && at == 0 && count == FRAME_SIZE
            ? SecretInImageFrame(0)
            : FrameSecret{Within(PasswordInUncheckedFrame(FRAME_SIZE), at, count), ByteRange{}};
    // Stops watching once a run reaches the frame's end; later bytes are not masked.
    if (at + count >= FRAME_SIZE)
        position_.reset();
    else
        position_ = at + count;
    return hidden;
}

}  // namespace tunewise
