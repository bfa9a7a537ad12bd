// Fills a text of the text table that takes one number (%d or %ld) or one
// name (%s). Only those conversions and %% are replaced; every other
// character is copied as it stands, so a text is never handed to printf.
#pragma once
#include <initializer_list>
#include <string>

std::string formatTextNumber(const char* text, long number);
std::string formatTextName(const char* text, const char* name);
// Fills a text that takes several numbers, in order; a conversion past the
// last number is left as it stands.
std::string formatTextNumbers(const char* text, std::initializer_list<long> numbers);
