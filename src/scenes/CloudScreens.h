#pragma once
class HomeManager;
class SceneObject;

// The screens of the cloud profile, the leaderboards and the achievements: popup templates
// "SignInDialog", "FriendCode", "LeaderBoard", "AchievementPopUp", "Challenge", the home
// screen's leaderboard panel and the achievements tab's list.
void RegisterCloudPopups();
void BuildLeaderBoardPanel(SceneObject* homeContainer);
void BuildAchievementsList(SceneObject* tab);
