// Fills a text of the text table that takes one number (%d or %ld) or one
// name (%s). Only those conversions and %% are replaced; every other
// character is copied as it stands, so a text is never handed to printf.
#pragma once
#include <string>

std::string formatTextNumber(const char* text, long number);
std::string formatTextName(const char* text, const char* name);
