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

// A value for one conversion of a text: a number (%d or %ld) or a name (%s).
struct TextField {
    TextField(long n) : number(true), value(std::to_string(n)) {}
    TextField(int n) : TextField(long(n)) {}
    TextField(const std::string& s) : number(false), value(s) {}
    TextField(const char* s) : number(false), value(s ? s : "") {}
    bool number;
    std::string value;
};
// Fills a text whose conversions take numbers and names in order; a
// conversion whose field is of the other kind, or past the last field, is
// left as it stands.
std::string formatTextFields(const char* text, std::initializer_list<TextField> fields);
