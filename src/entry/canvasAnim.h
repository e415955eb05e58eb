#pragma once

#include <string>

#include "entry/SupervisorCode.h"
#include "platform/engine/Component.h"
#include "records/Guide.h"

namespace engine {
class GameObject;
class Sound;
}  // namespace engine
namespace presentation {
class VideoManager;
}
namespace records {
class StoreData;
}
namespace ui {
class Button;
class Dropdown;
class Text;
}  // namespace ui

namespace entry {

class LevelChanger;

/// The entry screen: policy consent, the guide choice, the child's registration (name,
/// information, sex, age) and the play button that opens the child's session record and
/// fades to the menu; the supervisor code into the data screen, two game shortcuts and
/// the exit confirmation.
class canvasAnim : public engine::Component {
public:
    // Labels of the three input fields (the text they show).
    ui::Text* inputField = nullptr;
    ui::Text* inputFieldInfo = nullptr;
    ui::Text* inputSifre = nullptr;
    std::string sifre;
    std::string p_name;
    std::string info;

    engine::GameObject* welcome = nullptr;  ///< shown once a name is in; opens the play button
    /// Optional: the welcome's line, which then greets the child by name.
    ui::Text* welcomeText = nullptr;
    engine::GameObject* isimGir = nullptr;
    engine::GameObject* GuidePanel = nullptr;
    ui::Button* guideGirl = nullptr;
    ui::Button* guideBoy = nullptr;
    engine::GameObject* policyPanel = nullptr;
    /// Shown when the adult declines the policy: the child cannot take part.
    engine::GameObject* policyDeclined = nullptr;
    engine::GameObject* sifrePanel = nullptr;
    engine::GameObject* videoFrame = nullptr;
    engine::GameObject* Eexit = nullptr;
    ui::Dropdown* dSex = nullptr;
    ui::Dropdown* dAge = nullptr;
    engine::Sound* girlWelcomeSound = nullptr;
    engine::Sound* girlClicked = nullptr;
    engine::Sound* boyClicked = nullptr;
    records::StoreData* storeData = nullptr;
    presentation::VideoManager* videoManager = nullptr;
    LevelChanger* changer = nullptr;

    static constexpr double kWelcomeDelay = 0.5;   ///< seconds from consent to the girl's welcome
    static constexpr double kGuideVideoDelay = 1;  ///< seconds from a guide choice to its video
    static constexpr double kDeclinedNotice = 8;   ///< seconds the decline notice stays before the start

    // Bound to controls.
    void Policy();
    void PolicyAccepted();
    void PolicyDeclined();
    void ReturnToStart();
    void GirlClicked();
    void BoyClicked();
    void OnEnd();
    void AdditionalOnEnd();
    void oynaTiklandi();
    void GozetmenClick();
    void SifrePanelKapat();
    void OnEndSifre();
    void Scene360();
    void OpenMatch();
    void ExitButtonClick();
    void ExitButtonClose();
    void ExitApp();
    // Delayed calls.
    void InitialSpeech();
    void PutInfo_Girl();
    void PutInfo_Boy();
    // Registration of record n, called by the play button.
    void AddName(int numberP);
    void AddInfo(int infoP);
    void AddSex(int sexP);
    void AddAge(int ageP);

    const engine::Operations& operations() const override;

protected:
    void awake() override;

private:
    void choose_guide(records::Guide guide, engine::Sound* answer, const char* video_call);
    void start_guide_video(const char* routine);

    SupervisorCode code_;
};

}  // namespace entry
