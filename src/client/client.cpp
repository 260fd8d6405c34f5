#include "client/client.h"

Client g_client;

void Client::init(std::vector<std::string>&) {}

void Client::terminate() {}
