// Fills the remote option records from JSON, member by member. Used for remote values and for the authored
// defaults asset. Internal to the content folder.
#pragma once

#include "content/asset_reader.h"
#include "content/remote_options.h"

namespace Corvane::RemoteConfig {

void ReadRecord(const Corvane::SO::JsonNode& node, RemoteLevelConfig& out);
void ReadRecord(const Corvane::SO::JsonNode& node, LevelConfigRemoteData& out);
void ReadRecord(const Corvane::SO::JsonNode& node, SettingsOptions& out);
void ReadRecord(const Corvane::SO::JsonNode& node, InterstitialOptions& out);
void ReadRecord(const Corvane::SO::JsonNode& node, PopupConfig& out);

}  // namespace Corvane::RemoteConfig
