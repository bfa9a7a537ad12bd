// Chat lines typed during play. For now a line is only written to the
// debug log and kept in a short record that tests read; sending it to the
// other players comes with the chat screens.
#pragma once
#include <string>
#include <vector>

void sendChatLine(const char* line);

// Every line handed to sendChatLine since the last reset, oldest first.
const std::vector<std::string>& chatLinesSent();
void resetChat();
