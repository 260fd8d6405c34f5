#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"

namespace nettest {

// A protocol as the game's derives it, without scripts: the events are its own, and each
// received body and each error is kept.
class RecordingProtocol : public Protocol
{
public:
    std::function<void()> whenConnected;
    std::vector<std::string> bodies;
    std::vector<std::error_code> errors;
    int connects{0};
    bool keepReceiving{true};

protected:
    void onConnect() override
    {
        ++connects;
        if(whenConnected)
            whenConnected();
    }
    void onRecv(const InputMessagePtr& message) override
    {
        bodies.emplace_back(reinterpret_cast<const char*>(message->readPointer()), message->getUnreadSize());
        if(keepReceiving)
            recv();
    }
    void onError(const std::error_code& error) override
    {
        errors.push_back(error);
        Protocol::onError(error);
    }
};

inline OutputMessagePtr messageOf(const std::string& body)
{
    auto message = OutputMessage::create();
    message->addBytes(body);
    return message;
}

} // namespace nettest
