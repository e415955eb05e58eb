#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class InputField;
class Text;
}  // namespace ui

namespace reports {

/// `storage` followed by the sync's state in a few words, once the device is enrolled
/// ("Sunucu: 2 kayıt, 140 olay gönderilmedi; son gönderim olmadı: ağ bağlantısı yok").
std::string with_sync_status(std::string storage);

/// The data screen's study-server panel, for adults behind the supervisor code: how many
/// records and events are not sent yet, when the last sync succeeded and why the last one
/// failed, and the server address and enrolment code typed in to connect ("Sunucuya
/// bağla"). The work runs on the sync worker; this only asks and shows.
class ServerPanel : public engine::Component {
public:
    engine::GameObject* panel = nullptr;  ///< hidden until the server button is pressed
    ui::Text* statusText = nullptr;       ///< the sync's state, in Turkish
    ui::InputField* addressField = nullptr;
    ui::InputField* codeField = nullptr;

    void OpenServerPanel();
    void CloseServerPanel();
    /// Enrols with the address and code typed in.
    void ConnectToServer();
    void SyncNow();

    const engine::Operations& operations() const override;

protected:
    void start() override;
    void update() override;

private:
    void refresh();
    float since_refresh_ = 0;
    std::string typed_problem_;
};

}  // namespace reports
