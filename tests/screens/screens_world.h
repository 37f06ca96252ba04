// A fresh runtime per test on a fresh engine and game state (support/fresh_game.h: in-memory save
// store, recording service back ends, cleared singleton slots), and helpers that build views the way a
// composed scene authors them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/sdk/sdk.h"
#include "platform/ui.h"
#include "support/fresh_game.h"

namespace screens_test {

constexpr float kFrame = 1.0f / 60.0f;

class ScreensTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    ScreensTest() : store(std::make_shared<engine::MemorySaveStore>()) {
        engine::SaveStore::SetCurrent(store);
    }

    // A component on a new object, woken after `author` has set its fields (as a scene's authored values
    // are in place before Awake). The object starts inactive when `active` is false.
    template <class T, class Author>
    T& Make(const std::string& name, bool active, Author author, engine::Transform* parent = nullptr) {
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::CreateObject(name, parent);
        object->SetActive(active);
        T* component = object->AddComponent<T>();
        author(*component);
        return *component;
    }
    template <class T>
    T& Make(const std::string& name, bool active = true, engine::Transform* parent = nullptr) {
        return Make<T>(
            name, active, [](T&) {}, parent);
    }

    // A root canvas on the default 540 x 960 screen (canvas units are twice the pixels).
    engine::SceneObject& Canvas() {
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        return *canvas;
    }

    std::shared_ptr<engine::MemorySaveStore> store;
    engine::Runtime rt;
    engine::LogCapture log;
};

}  // namespace screens_test
