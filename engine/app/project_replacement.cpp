#include "engine/app/project_replacement.h"

#include <algorithm>

#include "engine/app/session.h"

namespace sv {

std::vector<int> objectsWithFramesClosedByProject(const Session& session, int projectObjectCount)
{
    std::vector<int> closed;
    for (int n = std::max(projectObjectCount, 1) + 1; n <= session.ObjectCount && n <= kMaxObjects; ++n) {
        const auto& loaded = session.object(n).CurrentFrameLoaded;
        if (std::find(loaded.begin(), loaded.end(), true) != loaded.end()) closed.push_back(n);
    }
    return closed;
}

std::string closeObjectsForProjectQuestion(std::span<const int> objects)
{
    std::string numbers;
    for (int n : objects) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    const bool one = objects.size() == 1;
    return std::string(one ? "Объект № " : "Объекты № ") + numbers +
           (one ? " не входит в загружаемый проект и будет закрыт" : " не входят в загружаемый проект и будут закрыты") +
           " вместе со своими окнами и кадрами.\r\n\r\nЗагрузить проект?";
}

}  // namespace sv
