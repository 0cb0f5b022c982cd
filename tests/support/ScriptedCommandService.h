#pragma once
// Stands in for the command service behind the storage facade: every command the facade runs
// is recorded, and the answer for its type (result, error code, output options, output data)
// comes from the test's script. Unscripted types succeed with nothing. Uninstalls itself.
// Commands may come from any thread (each is recorded under a lock); read the records once
// the work that sends them is over.

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "storage/facade/StorageServiceLogic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

class ScriptedCommandService {
public:
    struct Answer {
        Answer(int64_t result_ = 1, std::optional<int64_t> errorCode_ = std::nullopt,
               std::map<std::string, std::string> outputs_ = {}, std::string body_ = {})
            : result(result_), errorCode(errorCode_), outputs(std::move(outputs_)), body(std::move(body_)) {}
        int64_t result = 1;
        std::optional<int64_t> errorCode;
        std::map<std::string, std::string> outputs;
        std::string body;
    };

    ScriptedCommandService() {
        qv::StorageServiceLogic::setCommandRunner(
            [this](int64_t mode, const std::shared_ptr<qv::CloudServiceCommand>& command) { run(mode, command); });
    }
    ~ScriptedCommandService() { qv::StorageServiceLogic::setCommandRunner({}); }
    ScriptedCommandService(const ScriptedCommandService&) = delete;
    ScriptedCommandService& operator=(const ScriptedCommandService&) = delete;

    void answer(int64_t commandType, Answer answer) {
        std::lock_guard<std::mutex> guard(lock_);
        script_[commandType] = std::move(answer);
    }

    std::vector<std::shared_ptr<qv::CloudServiceCommand>> commands;
    std::vector<int64_t> modes;

    size_t count() const {
        std::lock_guard<std::mutex> guard(lock_);
        return commands.size();
    }
    std::vector<int64_t> types() const {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<int64_t> found;
        for (const auto& command : commands) found.push_back(command->commandType);
        return found;
    }
    // The last command of that type, or nullptr.
    std::shared_ptr<qv::CloudServiceCommand> last(int64_t commandType) const {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
            if ((*it)->commandType == commandType) return *it;
        }
        return nullptr;
    }
    // The option of the last command of that type; nothing when there is none.
    std::optional<std::string> sent(int64_t commandType, const std::string& key) const {
        const auto command = last(commandType);
        return command ? option(*command, key) : std::nullopt;
    }
    // The account text (token) of the last command of that type.
    std::string accountOf(int64_t commandType) const {
        const auto command = last(commandType);
        return command && command->inputParameter ? command->inputParameter->authString : std::string("(none)");
    }
    static std::optional<std::string> option(const qv::CloudServiceCommand& command, const std::string& key) {
        if (!command.inputParameter || !command.inputParameter->cmdOption) return std::nullopt;
        const auto found = command.inputParameter->cmdOption->find(key);
        if (found == command.inputParameter->cmdOption->end()) return std::nullopt;
        return found->second.toString();
    }

private:
    void run(int64_t mode, const std::shared_ptr<qv::CloudServiceCommand>& command) {
        std::lock_guard<std::mutex> guard(lock_);
        commands.push_back(command);
        modes.push_back(mode);
        const auto scripted = script_.find(command->commandType);
        const Answer answer = scripted == script_.end() ? Answer{} : scripted->second;
        command->commandRes = answer.result;
        if (answer.errorCode) command->commandErr = pf::Error{"CloudServiceErrorDomain", *answer.errorCode, {}, {}};
        if (!command->outputParameter) command->outputParameter = std::make_shared<qv::CommandParameter>();
        if (!answer.outputs.empty()) {
            auto options = std::make_shared<pf::Value::Dictionary>();
            for (const auto& [key, value] : answer.outputs) (*options)[key] = value;
            command->outputParameter->cmdOption = options;
        }
        if (!answer.body.empty()) {
            if (!command->outputParameter->memoryData) command->outputParameter->memoryData = std::make_shared<pf::Bytes>();
            command->outputParameter->memoryData->assign(answer.body.begin(), answer.body.end());
        }
    }

    std::map<int64_t, Answer> script_;
    mutable std::mutex lock_;
};

}  // namespace qvtest
