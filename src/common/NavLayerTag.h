// The lesson player's navigation numbers: what each entry of its bar opens. Below the scenes they are passed to
// Routes::toLessonNav.
#pragma once

enum NavLayerTag {
    NavOpeningVideo = 1,
    NavLectureVideo = 2,
    NavTopics1 = 3,
    NavGame = 4,
    NavTopics2 = 5,
    NavTopics3 = 6,
    NavSummaryVideo = 7,
    NavExamination = 9,
};
