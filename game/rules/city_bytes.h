// The city bytes +218..+221 (CityRecord::extra218) as the production rules
// read them: vectoring (bit 0 enabled, bit 1 blocked), option A (arrange the
// city's armies after a production), option B (new armies of types 0-7 stay
// held), the human-owner flag. The combat rules write the same bytes.
#pragma once
#include <cstdint>

constexpr int kCityVectoringByte = 0;
constexpr int kCityArrangeByte = 1;
constexpr int kCityNoMoveByte = 2;
constexpr int kCityHumanOwnerByte = 3;
constexpr uint8_t kCityVectorEnabled = 0x01;
constexpr uint8_t kCityVectorBlocked = 0x02;
