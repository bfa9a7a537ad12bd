// Packets of the reliable transport: a message record's first bytes, padded
// with zeros to a multiple of 4, at most 360, guarded by a check word so that
// the XOR of all the packet's 32-bit words is 0.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kPacketMaxBytes = 360;
constexpr int kPacketControlBytes = 12;

// Ids of the transport's own 12-byte packets, and of the host's reject.
constexpr int16_t kMsgAck = -9;            // value: every sequence up to it arrived
constexpr int16_t kMsgResendRequest = -10; // value: the sequence wanted again
constexpr int16_t kMsgReject = -7;         // value -1: the host turns this player away

// XOR of every word from `first` on; a tail of 1-3 bytes counts as one more
// word filled with zeros.
uint32_t xPacketXor(const uint8_t* p, size_t n, size_t first);
// Sets the check word (the first word) of n bytes.
void xPacketSeal(uint8_t* p, size_t n);
// 12 to 360 bytes whose words XOR to 0.
bool xPacketValid(const uint8_t* p, size_t n);
// A sealed 12-byte packet: id, sender index, value in the sequence field.
void xBuildControlPacket(uint8_t* out, int16_t id, int16_t sender, int32_t value);
